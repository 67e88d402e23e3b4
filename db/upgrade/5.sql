-- Version 5: the surveyed buildings of the developer's searches name the register building made
-- from each of them (empty until one is), not their own surveying key, so an import compares a
-- register key with a register key.

UPDATE PLRM.UM_CONFIGXML
   SET XMLTEXT = replace(XMLTEXT, 'select s.FCCH_SPFSN ID, s.FCCH_SPFSN CQJY_SPFSN, s.FCCH_SPFSN, s.FCCH_SPFSN FCCH_SPFID, s.ZT,',
'select s.FCCH_SPFSN ID, (select min(c.CQJY_SPFSN) from PLRM.CQJY_SPF c where c.FCCH_SPFID = s.FCCH_SPFSN) CQJY_SPFSN,
                  s.FCCH_SPFSN, s.FCCH_SPFSN FCCH_SPFID, s.ZT,'),
       CHANGED = sysdate
 WHERE APPNAME = 'Halvenmoor' AND GROUPNAME = '开发商通用资料查询数据集';
