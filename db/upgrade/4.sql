-- Version 4: a surveying commission is marked by its origin ("KFSYC") in WTBMFLAG, which becomes
-- text; the developer's searches gain its pending commissions and its delivered surveying projects,
-- both restricted to the logged-in enterprise through :ENTERPRISEID.

ALTER TABLE PLRM.FCCH_CHGL_REQUEST MODIFY (WTBMFLAG VARCHAR2(20));

UPDATE PLRM.UM_CONFIGXML
   SET XMLTEXT = replace(XMLTEXT, '</QueryGroup>', '  <Dataset name="委托测绘管理查询集">
    <Query>
      <SQL><![CDATA[select r.FCCH_CHGLSN ID, r.FCCH_CHGLSN, r.GCMC, r.FWZL, r.WTR, r.JSDW, r.WTLX, r.WT_DATE, r.ZX_FLAG,
                  r.OLDCHGLSN, r.CHGSID, c.ENTERPRISENAME CHGSMC,
                  decode(r.OLDCHGLSN, null, ''新建'', ''变更'') WTZL
             from PLRM.FCCH_CHGL_REQUEST r, PLRM.UM_ENTERPRISE c
            where c.ID(+) = r.CHGSID
              and r.ZX_FLAG = -1
              and r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID)
            order by r.FCCH_CHGLSN desc]]></SQL>
      <Field name="GCMC" caption="项目名称" key="1"/>
      <Field name="FWZL" caption="房屋坐落" key="1"/>
      <Field name="CHGSMC" caption="测绘公司"/>
      <Field name="WTLX" caption="测绘类型"/>
      <Field name="WTZL" caption="委托种类"/>
      <Field name="WT_DATE" caption="委托日期" type="date"/>
    </Query>
  </Dataset>
  <Dataset name="测绘成果项目查询集">
    <Query>
      <SQL><![CDATA[select p.FCCH_CHGLSN ID, p.FCCH_CHGLSN, p.GCMC, p.FWZL, p.WTR, p.JSDW, p.WT_DATE, p.CHLX, p.YJ_FLAG,
                  decode(p.YJ_FLAG, 3, ''已接收'', 4, ''已退回'', ''未查验'') YJZT
             from PLRM.FCCH_CHGL p
            where p.FCCH_CHGLSN in (select r.FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST r where r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID))
            order by p.FCCH_CHGLSN desc]]></SQL>
      <Field name="GCMC" caption="项目名称" key="1"/>
      <Field name="FWZL" caption="房屋坐落" key="1"/>
      <Field name="CHLX" caption="测绘类型"/>
      <Field name="YJZT" caption="查验状态"/>
      <Field name="WT_DATE" caption="委托日期" type="date"/>
    </Query>
  </Dataset>
</QueryGroup>'),
       CHANGED = sysdate
 WHERE APPNAME = 'Halvenmoor' AND GROUPNAME = '开发商通用资料查询数据集';
