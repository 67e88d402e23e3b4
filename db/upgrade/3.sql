-- Version 3: the units view RW4_CQJY_ALLSPFFHDATA gives the unit status text a second time as ZT,
-- the column the transfer application's unit grid shows. The views that select all of its
-- columns are made again so that they give it too.

CREATE OR REPLACE VIEW PLRM.RW4_CQJY_ALLSPFFHDATA AS
SELECT fh.CQJY_FWFHSN, fh.ZX_FLAG_FWFHB, fh.CQJY_KFSSN_FWFHB, fh.FCCH_FWFHSN, fh.QQ_FLAG_FWFHB,
       fh.CF_FLAG_FWFHB, fh.JZ_FLAG, fh.YG_FLAG, fh.YSHTBA_FLAG, fh.ZRC, fh.DISPLAYLAYER, fh.FH_PREFIX,
       fh.FH, fh.FH_POSTFIX, fh.SELF_OWN_FLAG, fh.YCJZMJ_FWFHB, fh.YCTNMJ_FWFHB, fh.YCFTMJ_FWFHB,
       fh.JZMJ_FWFHB, fh.TNMJ_FWFHB, fh.FTMJ_FWFHB, fh.SELL_AVG_PRICE, fh.FWZL_FWFHB, fh.FWYT_FWFHB,
       fh.FWHXJG, fh.FWXZ, fh.GFR_FWFHB, fh.FJ_FWFHB, fh.BZ_FWFHB, fh.DYBA_FLAG, fh.CQJY_SPFSN_FWFHB,
       fh.FWSYQLY_FWFHB, fh.ZYFE_FWFHB, fh.FWSYQXZ_FWFHB, fh.ZZMJ_FWFHB, fh.FZZMJ_FWFHB, fh.DZ_FWFHB,
       fh.NZ_FWFHB, fh.XZ_FWFHB, fh.BEIZHI_FWFHB, fh.DQ_FWFHB, fh.NQ_FWFHB, fh.XQ_FWFHB, fh.BQ_FWFHB,
       fh.ZYDMJ_FWFHB, fh.GYDMJ_FWFHB, fh.QSZMSH_FWFHB, fh.DJZH1, fh.DJZH2, fh.JJMJ_FWFHB, fh.PX,
       fh.YSHTSN_FWFHB, fh.OWNLAYER, fh.TDSYNX1, fh.TDSYNX2, fh.BWASN_FWFHB, fh.CYFWZL_FWFHB, fh.PRN_FLAG,
       fh.CLASS, fh.ID, fh.UPDATECOUNT, fh.GFR_FWFHB2, fh.WXJJ_FLAG, fh.HOUSENO, fh.TXQ_FLAG, fh.MORECD_FLAG,
       fh.MORECD_FLAG_PRE, fh.LOCK_FLAG, fh.PAST_FLAG, fh.ROLLBACK_FLAG,
       l.PARENTID AS CQJY_SPFSN,
       decode(nvl(fh.DISPLAYLAYER, '0'), '0', fh.FH_PREFIX || fh.FH || fh.FH_POSTFIX, fh.FH_PREFIX || fh.DISPLAYLAYER || fh.FH || fh.FH_POSTFIX) AS FHFH,
       CASE
           WHEN fh.ZX_FLAG_FWFHB = -1 THEN '交易中'
           WHEN fh.ZX_FLAG_FWFHB = -2 THEN '登记中'
           WHEN fh.ZX_FLAG_FWFHB = -3 THEN '抵押中'
           WHEN fh.ZX_FLAG_FWFHB = -4 THEN '已售'
           WHEN fh.ZX_FLAG_FWFHB = -5 THEN '已预定'
           WHEN fh.ZX_FLAG_FWFHB = -6 THEN '转初始登记'
           WHEN fh.ZX_FLAG_FWFHB = -7 THEN '已锁定'
           WHEN fh.ZX_FLAG_FWFHB = 0 THEN '注销'
           WHEN fh.CF_FLAG_FWFHB = 1 THEN '查封'
           WHEN fh.JZ_FLAG = 1 THEN '已监证'
           WHEN fh.JZ_FLAG = 2 THEN '已登记'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 110 THEN '确权已预购预告'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 120 THEN '确权预购预告中'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 101 THEN '确权已抵押预告'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 102 THEN '确权抵押预告中'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YSHTBA_FLAG = 1 THEN '确权已备案'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YSHTBA_FLAG = -1 THEN '确权备案中'
           WHEN fh.QQ_FLAG_FWFHB = 1 THEN '确权未售'
           WHEN fh.YG_FLAG = 110 THEN '未确权已预购预告'
           WHEN fh.YG_FLAG = 120 THEN '未确权预购预告中'
           WHEN fh.YG_FLAG = 101 THEN '未确权已抵押预告'
           WHEN fh.YG_FLAG = 102 THEN '未确权抵押预告中'
           WHEN fh.YSHTBA_FLAG = 1 THEN '未确权已备案'
           WHEN fh.YSHTBA_FLAG = -1 THEN '未确权备案中'
           ELSE '未确权未售'
       END AS FHZT,
       CASE
           WHEN fh.ZX_FLAG_FWFHB = -1 THEN '交易中'
           WHEN fh.ZX_FLAG_FWFHB = -2 THEN '登记中'
           WHEN fh.ZX_FLAG_FWFHB = -3 THEN '抵押中'
           WHEN fh.ZX_FLAG_FWFHB = -4 THEN '已售'
           WHEN fh.ZX_FLAG_FWFHB = -5 THEN '已预定'
           WHEN fh.ZX_FLAG_FWFHB = -6 THEN '转初始登记'
           WHEN fh.ZX_FLAG_FWFHB = -7 THEN '已锁定'
           WHEN fh.ZX_FLAG_FWFHB = 0 THEN '注销'
           WHEN fh.CF_FLAG_FWFHB = 1 THEN '查封'
           WHEN fh.JZ_FLAG = 1 THEN '已监证'
           WHEN fh.JZ_FLAG = 2 THEN '已登记'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 110 THEN '确权已预购预告'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 120 THEN '确权预购预告中'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 101 THEN '确权已抵押预告'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YG_FLAG = 102 THEN '确权抵押预告中'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YSHTBA_FLAG = 1 THEN '确权已备案'
           WHEN fh.QQ_FLAG_FWFHB = 1 AND fh.YSHTBA_FLAG = -1 THEN '确权备案中'
           WHEN fh.QQ_FLAG_FWFHB = 1 THEN '确权未售'
           WHEN fh.YG_FLAG = 110 THEN '未确权已预购预告'
           WHEN fh.YG_FLAG = 120 THEN '未确权预购预告中'
           WHEN fh.YG_FLAG = 101 THEN '未确权已抵押预告'
           WHEN fh.YG_FLAG = 102 THEN '未确权抵押预告中'
           WHEN fh.YSHTBA_FLAG = 1 THEN '未确权已备案'
           WHEN fh.YSHTBA_FLAG = -1 THEN '未确权备案中'
           ELSE '未确权未售'
       END AS ZT,
       ys.CQJY_YSXKZSN, ys.ZX_FLAG_YSXKZ, ys.XMZL, ys.XMMC, ys.BH_YSXKZ, ys.YXQ_B, ys.YXQ_E,
       k.KFSNAME,
       spf.XMZL_SPF, spf.DH, spf.SPFDH, spf.SPFCS, spf.JZJG, spf.TDYT, spf.CQJY_KFSSN
  FROM PLRM.CQJY_FWFHB fh
  LEFT JOIN PLRM.CQJY_SPF_FWFHB l ON l.CHILDID = fh.CQJY_FWFHSN
  LEFT JOIN PLRM.CQJY_SPF spf ON spf.CQJY_SPFSN = l.PARENTID
  LEFT JOIN PLRM.CQJY_KFS k ON k.CQJY_KFSSN = spf.CQJY_KFSSN
  LEFT JOIN PLRM.CQJY_YSXKZ ys ON ys.CQJY_YSXKZSN = nvl(
       (SELECT min(r.PARENTID) FROM PLRM.CQJY_YSXKZ_SPF r, PLRM.CQJY_YSXKZ y
         WHERE r.CHILDID = l.PARENTID AND y.CQJY_YSXKZSN = r.PARENTID AND y.ZX_FLAG_YSXKZ = 1),
       (SELECT min(r.PARENTID) FROM PLRM.CQJY_YSXKZ_SPF r WHERE r.CHILDID = l.PARENTID));

CREATE OR REPLACE VIEW PLRM.RW4_CQJY_ALLSPFFHDATA_FAST AS
SELECT * FROM PLRM.RW4_CQJY_ALLSPFFHDATA;

CREATE OR REPLACE VIEW PLRM.RW4_CQJY_ALLSPFFHDATA_KFS AS
SELECT * FROM PLRM.RW4_CQJY_ALLSPFFHDATA;
