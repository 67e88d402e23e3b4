-- Version 2: four configured searches list only the rows of the logged-in enterprise (its
-- developer's registered buildings, the buildings of its surveying commissions, its zone-wide common
-- parts and its initial-registration applications) through the parameter :ENTERPRISEID. Each text is
-- replaced where it stands, so the rest of the configuration is kept as it is.

UPDATE PLRM.UM_CONFIGXML
   SET XMLTEXT = replace(XMLTEXT, '    <Query name="小区登记分栋搜索">
      <SQL><![CDATA[select * from PLRM.RW4_CQJY_ALLSPFFDDATA order by XMZL_SPF, SPFDH, CQJY_SPFSN]]></SQL>',
'    <Query name="小区登记分栋搜索">
      <SQL><![CDATA[select * from PLRM.RW4_CQJY_ALLSPFFDDATA
            where CQJY_KFSSN in (select k.CQJY_KFSSN from PLRM.CQJY_KFS k where k.ENTERPRISESN = :ENTERPRISEID)
            order by XMZL_SPF, SPFDH, CQJY_SPFSN]]></SQL>'),
       CHANGED = sysdate
 WHERE APPNAME = 'Halvenmoor' AND GROUPNAME = '开发商通用资料查询数据集';

UPDATE PLRM.UM_CONFIGXML
   SET XMLTEXT = replace(XMLTEXT, '             from PLRM.FCCH_CQJY_SPF s, PLRM.FCCH_CHGL p
            where p.FCCH_CHGLSN(+) = s.FCCH_CHGLSN
            order by s.FCCH_SPFSN]]></SQL>',
'             from PLRM.FCCH_CQJY_SPF s, PLRM.FCCH_CHGL p
            where p.FCCH_CHGLSN(+) = s.FCCH_CHGLSN
              and s.FCCH_CHGLSN in (select r.FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST r where r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID))
            order by s.FCCH_SPFSN]]></SQL>'),
       CHANGED = sysdate
 WHERE APPNAME = 'Halvenmoor' AND GROUPNAME = '开发商通用资料查询数据集';

UPDATE PLRM.UM_CONFIGXML
   SET XMLTEXT = replace(XMLTEXT, '      <SQL><![CDATA[select p.*
             from PLRM.CQDJ_HOUSEPUBLIC p
            where p.GYLX = ''建筑区划内''
            order by p.ID]]></SQL>',
'      <SQL><![CDATA[select p.*
             from PLRM.CQDJ_HOUSEPUBLIC p
            where p.GYLX = ''建筑区划内''
              and p.ID in (select r.CHILDID from PLRM.CQJY_SPF_REGOTHERBASE r, PLRM.CQJY_SPF s, PLRM.CQJY_KFS k
                            where s.CQJY_SPFSN = r.PARENTID and k.CQJY_KFSSN = s.CQJY_KFSSN and k.ENTERPRISESN = :ENTERPRISEID
                           union
                           select r.CHILDID from PLRM.CQJY_SPF_REGOTHERBASE r, PLRM.DEV_SPF s, PLRM.CQJY_KFS k
                            where s.CQJY_SPFSN = r.PARENTID and k.CQJY_KFSSN = s.CQJY_KFSSN and k.ENTERPRISESN = :ENTERPRISEID)
            order by p.ID]]></SQL>'),
       CHANGED = sysdate
 WHERE APPNAME = 'Halvenmoor' AND GROUPNAME = '开发商通用资料查询数据集';

UPDATE PLRM.UM_CONFIGXML
   SET XMLTEXT = replace(XMLTEXT, '             from PLRM.CQDJ_SPFQQ q, PLRM.CQJY_KFS k
            where k.CQJY_KFSSN(+) = q.CQJY_KFSSN
            order by q.CQDJ_SPFQQSN desc]]></SQL>',
'             from PLRM.CQDJ_SPFQQ q, PLRM.CQJY_KFS k
            where k.CQJY_KFSSN(+) = q.CQJY_KFSSN
              and q.CQJY_KFSSN in (select k.CQJY_KFSSN from PLRM.CQJY_KFS k where k.ENTERPRISESN = :ENTERPRISEID)
            order by q.CQDJ_SPFQQSN desc]]></SQL>'),
       CHANGED = sysdate
 WHERE APPNAME = 'Halvenmoor' AND GROUPNAME = '开发商通用资料查询数据集';
