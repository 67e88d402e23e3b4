-- Report templates of the print control: filed sale contracts (one per print edition) and
-- deposit contracts. Each query reads the row of the key :KEY; the body is plain text.

INSERT INTO PLRM.UM_PRINTTEMPLATE (TEMPLATENAME, QUERYSQL, BODY) VALUES ('网上打印正式销售合同',
'select c.CONTRACTNO, k.KFSNAME SELLER, k.QYDZ SELLER_ADDR, c.SELL_AGENT_NAME, c.BUY, c.BUY_PAPERNO,
       c.BUY_ADDR, c.BUY_PHONE, c.SIGNATURE_SELL, c.SIGNATURE_BUY, c.PLACE_SIGNED, c.TIME_SIGNED,
       f.FWZL_FWFHB, f.FH, f.JZMJ_FWFHB
  from PLRM.CQJY_YSHT c
  left join PLRM.CQJY_KFS k on k.CQJY_KFSSN = c.CQJY_KFSSN
  left join PLRM.CQJY_YSHT_FWFHB l on l.CONTRACTSN = c.CONTRACTSN
  left join PLRM.CQJY_FWFHB f on f.CQJY_FWFHSN = l.CQJY_FWFHSN
 where c.CONTRACTSN = :KEY',
'商品房买卖合同

合同编号：{{CONTRACTNO}}

出卖人：{{SELLER}}
出卖人地址：{{SELLER_ADDR}}
出卖人代理人：{{SELL_AGENT_NAME}}

买受人：{{BUY}}
证件号码：{{BUY_PAPERNO}}
买受人地址：{{BUY_ADDR}}
联系电话：{{BUY_PHONE}}

房屋坐落：{{FWZL_FWFHB}}
房号：{{FH}}
建筑面积（平方米）：{{JZMJ_FWFHB}}

出卖人签章：{{SIGNATURE_SELL}}
买受人签章：{{SIGNATURE_BUY}}
签订地点：{{PLACE_SIGNED}}
签订日期：{{TIME_SIGNED}}');

INSERT INTO PLRM.UM_PRINTTEMPLATE (TEMPLATENAME, QUERYSQL, BODY) VALUES ('网上打印正式销售合同Norv版',
'select c.CONTRACTNO, k.KFSNAME SELLER, k.QYDZ SELLER_ADDR, c.SELL_AGENT_NAME, c.BUY, c.BUY_PAPERNO,
       c.BUY_ADDR, c.BUY_PHONE, c.SIGNATURE_SELL, c.SIGNATURE_BUY, c.PLACE_SIGNED, c.TIME_SIGNED,
       f.FWZL_FWFHB, f.FH, f.JZMJ_FWFHB
  from PLRM.CQJY_YSHT c
  left join PLRM.CQJY_KFS k on k.CQJY_KFSSN = c.CQJY_KFSSN
  left join PLRM.CQJY_YSHT_FWFHB l on l.CONTRACTSN = c.CONTRACTSN
  left join PLRM.CQJY_FWFHB f on f.CQJY_FWFHSN = l.CQJY_FWFHSN
 where c.CONTRACTSN = :KEY',
'商品房买卖合同（Norv版）

合同编号：{{CONTRACTNO}}

出卖人：{{SELLER}}
出卖人地址：{{SELLER_ADDR}}
出卖人代理人：{{SELL_AGENT_NAME}}

买受人：{{BUY}}
证件号码：{{BUY_PAPERNO}}
买受人地址：{{BUY_ADDR}}
联系电话：{{BUY_PHONE}}

房屋坐落：{{FWZL_FWFHB}}
房号：{{FH}}
建筑面积（平方米）：{{JZMJ_FWFHB}}

出卖人签章：{{SIGNATURE_SELL}}
买受人签章：{{SIGNATURE_BUY}}
签订地点：{{PLACE_SIGNED}}
签订日期：{{TIME_SIGNED}}');

INSERT INTO PLRM.UM_PRINTTEMPLATE (TEMPLATENAME, QUERYSQL, BODY) VALUES ('网上打印正式销售合同国标',
'select c.CONTRACTNO, k.KFSNAME SELLER, k.QYDZ SELLER_ADDR, c.SELL_AGENT_NAME, c.BUY, c.BUY_PAPERNO,
       c.BUY_ADDR, c.BUY_PHONE, c.SIGNATURE_SELL, c.SIGNATURE_BUY, c.PLACE_SIGNED, c.TIME_SIGNED,
       f.FWZL_FWFHB, f.FH, f.JZMJ_FWFHB
  from PLRM.CQJY_YSHT c
  left join PLRM.CQJY_KFS k on k.CQJY_KFSSN = c.CQJY_KFSSN
  left join PLRM.CQJY_YSHT_FWFHB l on l.CONTRACTSN = c.CONTRACTSN
  left join PLRM.CQJY_FWFHB f on f.CQJY_FWFHSN = l.CQJY_FWFHSN
 where c.CONTRACTSN = :KEY',
'商品房买卖合同（国标）

合同编号：{{CONTRACTNO}}

出卖人：{{SELLER}}
出卖人地址：{{SELLER_ADDR}}
出卖人代理人：{{SELL_AGENT_NAME}}

买受人：{{BUY}}
证件号码：{{BUY_PAPERNO}}
买受人地址：{{BUY_ADDR}}
联系电话：{{BUY_PHONE}}

房屋坐落：{{FWZL_FWFHB}}
房号：{{FH}}
建筑面积（平方米）：{{JZMJ_FWFHB}}

出卖人签章：{{SIGNATURE_SELL}}
买受人签章：{{SIGNATURE_BUY}}
签订地点：{{PLACE_SIGNED}}
签订日期：{{TIME_SIGNED}}');

INSERT INTO PLRM.UM_PRINTTEMPLATE (TEMPLATENAME, QUERYSQL, BODY) VALUES ('网上打印正式定金合同',
'select b.CONTRACTNO, b.SELL, b.SELL_ADDR, b.SELL_PHONE, b.BUY, b.BUY_PAPERNO, b.BUY_ADDR, b.BUY_PHONE,
       b.PROJECTNAME, b.BUILDAREA, b.TOTALPRICE, b.FIRST_BOOKPRICE, b.SECOND_TERM_BEGIN, b.SECOND_TERM_END,
       b.SIGN_SELL, b.SIGN_BUY, b.SIGN_DATE,
       (select min(f.FWZL_FWFHB) from PLRM.CQJY_YSHT_BOOK_FWFHB l, PLRM.CQJY_FWFHB f
         where l.BOOKCONTRACTSN = b.BOOKCONTRACTSN and f.CQJY_FWFHSN = l.CQJY_FWFHSN) FWZL_FWFHB
  from PLRM.CQJY_YSHT_BOOK b
 where b.BOOKCONTRACTSN = :KEY',
'商品房认购书

认购书编号：{{CONTRACTNO}}

出卖人：{{SELL}}
出卖人地址：{{SELL_ADDR}}
联系电话：{{SELL_PHONE}}

认购人：{{BUY}}
证件号码：{{BUY_PAPERNO}}
认购人地址：{{BUY_ADDR}}
联系电话：{{BUY_PHONE}}

项目名称：{{PROJECTNAME}}
房屋坐落：{{FWZL_FWFHB}}
建筑面积（平方米）：{{BUILDAREA}}
总价款（元）：{{TOTALPRICE}}
定金（元）：{{FIRST_BOOKPRICE}}
签订正式合同期限：{{SECOND_TERM_BEGIN}} 至 {{SECOND_TERM_END}}

出卖人签章：{{SIGN_SELL}}
认购人签章：{{SIGN_BUY}}
签订日期：{{SIGN_DATE}}');
