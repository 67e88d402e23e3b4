-- The query configuration (TpcConfigXML): the searches the forms offer, one XML document per
-- application name and dataset group. "Halvenmoor" is the application name the client uses when a
-- form is given none. The format is described in host/config/TpcConfigXML.h; every query returns
-- ID and the columns its callers read, and may name :ENTERPRISEID, which the search replaces by the
-- key of the user's enterprise.

INSERT INTO PLRM.UM_CONFIGXML (APPNAME, GROUPNAME, XMLTEXT, CHANGED)
VALUES ('Halvenmoor', '开发商通用资料查询数据集', '<QueryGroup name="开发商通用资料查询数据集">
  <Dataset name="小区资料">
    <Query name="小区资料搜索">
      <SQL><![CDATA[select c.ID, c.COMMUNITYNAME, c.PROJECTPOSITION, c.PROPERTYMANAGEMENT, c.KFSNAME, c.ZT,
                  c.CQJY_KFSID, c.ZX_FLAG_COMMUNITY
             from PLRM.RW4_CQJY_ALLCOMMUNITYDATA c
            order by c.COMMUNITYNAME, c.ID]]></SQL>
      <Field name="COMMUNITYNAME" caption="小区名称" key="1"/>
      <Field name="PROJECTPOSITION" caption="项目坐落" key="1"/>
      <Field name="KFSNAME" caption="开发商"/>
      <Field name="PROPERTYMANAGEMENT" caption="物业管理"/>
      <Field name="ZT" caption="状态"/>
    </Query>
  </Dataset>
  <Dataset name="商品房资料">
    <Query name="商品房初始登记查档">
      <SQL><![CDATA[select * from PLRM.RW4_CQJY_ALLSPFFDDATA order by XMZL_SPF, SPFDH, CQJY_SPFSN]]></SQL>
      <Field name="XMZL_SPF" caption="商品房坐落" key="1"/>
      <Field name="SPFDH" caption="栋号" key="1"/>
      <Field name="项目名称" caption="项目名称" key="1"/>
      <Field name="开发商" caption="开发商"/>
      <Field name="ZT" caption="状态"/>
      <Field name="SPFCS" caption="层数" type="number"/>
      <Field name="JZZMJ" caption="建筑总面积" type="number"/>
    </Query>
  </Dataset>
  <Dataset name="已登记的房屋分栋资料">
    <Query name="小区登记分栋搜索">
      <SQL><![CDATA[select * from PLRM.RW4_CQJY_ALLSPFFDDATA
            where CQJY_KFSSN in (select k.CQJY_KFSSN from PLRM.CQJY_KFS k where k.ENTERPRISESN = :ENTERPRISEID)
            order by XMZL_SPF, SPFDH, CQJY_SPFSN]]></SQL>
      <Field name="XMZL_SPF" caption="商品房坐落" key="1"/>
      <Field name="SPFDH" caption="栋号" key="1"/>
      <Field name="项目名称" caption="项目名称" key="1"/>
      <Field name="开发商" caption="开发商"/>
      <Field name="ZT" caption="状态"/>
      <Field name="SPFCS" caption="层数" type="number"/>
      <Field name="JZZMJ" caption="建筑总面积" type="number"/>
    </Query>
  </Dataset>
  <Dataset name="测绘房屋整栋资料">
    <Query>
      <SQL><![CDATA[select s.FCCH_SPFSN ID, (select min(c.CQJY_SPFSN) from PLRM.CQJY_SPF c where c.FCCH_SPFID = s.FCCH_SPFSN) CQJY_SPFSN,
                  s.FCCH_SPFSN, s.FCCH_SPFSN FCCH_SPFID, s.ZT,
                  s.SPFDH, s.SPFCS, s.FWZTS, s.HAVE_DT_FLAG, s.XMZL_SPF, s.JZZMJ, s.JZJG, s.FCCH_CHGLSN,
                  p.GCMC, p.CHLX
             from PLRM.FCCH_CQJY_SPF s, PLRM.FCCH_CHGL p
            where p.FCCH_CHGLSN(+) = s.FCCH_CHGLSN
              and s.FCCH_CHGLSN in (select r.FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST r where r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID))
            order by s.FCCH_SPFSN]]></SQL>
      <Field name="XMZL_SPF" caption="商品房坐落" key="1"/>
      <Field name="SPFDH" caption="栋号" key="1"/>
      <Field name="GCMC" caption="项目名称" key="1"/>
      <Field name="ZT" caption="状态"/>
      <Field name="CHLX" caption="测绘类型"/>
      <Field name="SPFCS" caption="层数" type="number"/>
    </Query>
  </Dataset>
  <Dataset name="变更委托测绘项目查询集">
    <Query>
      <SQL><![CDATA[select r.FCCH_CHGLSN ID, r.FCCH_CHGLSN, r.GCMC, r.FWZL, r.WTR, r.JSDW, r.WTLX, r.WT_DATE, r.ZX_FLAG,
                  decode(r.ZX_FLAG, 1, ''有效'', 2, ''有效'', -1, ''拟定中'', 0, ''已变更'', 4, ''已受理'', ''其他'') ZT,
                  r.OLDCHGLSN
             from PLRM.FCCH_CHGL_REQUEST r
            where r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID)
            order by r.FCCH_CHGLSN desc]]></SQL>
      <Field name="GCMC" caption="项目名称" key="1"/>
      <Field name="FWZL" caption="房屋坐落" key="1"/>
      <Field name="WTLX" caption="测绘类型"/>
      <Field name="ZT" caption="状态"/>
      <Field name="WT_DATE" caption="委托日期" type="date"/>
    </Query>
  </Dataset>
  <Dataset name="开发商预售项目查询集">
    <Query name="已办结预售项目查询">
      <SQL><![CDATA[select ys.*,
                  decode(ys.ZX_FLAG_YSXKZ, 1, decode(substr(to_char(ys.YXQ_E - sysdate + 1), 1, 1), ''-'', ''逾期失效'', ''有效''),
                         0, ''注销'', -3, ''已变更'', ''其他'') ZT
             from PLRM.RW4_CQJY_ALLYSXKZDATA_REQ ys
            where ys.ZX_FLAG_YSXKZ not in (-6, -5)
              and ys.CQJY_KFSSN in (select k.CQJY_KFSSN from PLRM.CQJY_KFS k where k.ENTERPRISESN = :ENTERPRISEID)
            order by ys.CQJY_YSXKZSN desc]]></SQL>
      <Field name="XMMC" caption="项目名称" key="1"/>
      <Field name="XMZL" caption="项目坐落" key="1"/>
      <Field name="BH_YSXKZ" caption="许可证编号" key="1"/>
      <Field name="COMMUNITYNAME" caption="小区名称"/>
      <Field name="ZT" caption="状态"/>
      <Field name="FZ_DATE_YSXKZ" caption="发证日期" type="date"/>
    </Query>
  </Dataset>
  <Dataset name="开发商测绘成果查询集">
    <Query name="开发商测绘分栋资料查询">
      <SQL><![CDATA[select s.FCCH_SPFSN ID, s.FCCH_SPFSN, s.FCCH_SPFSN FCCH_SPFID, s.SPFDH, s.XMZL_SPF, s.SPFCS, s.FWZTS, s.JZZMJ,
                  s.JZJG, s.ZT, decode(p.YJ_FLAG, 3, ''有效'', 4, ''已退回'', ''未查验'') CHZT,
                  p.FCCH_CHGLSN, p.GCMC, p.CHLX
             from PLRM.FCCH_CQJY_SPF s, PLRM.FCCH_CHGL p
            where p.FCCH_CHGLSN = s.FCCH_CHGLSN
              and p.CHLX = ''商品房实测''
              and p.FCCH_CHGLSN in (select r.FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST r where r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID))
            order by s.FCCH_SPFSN]]></SQL>
      <Field name="XMZL_SPF" caption="商品房坐落" key="1"/>
      <Field name="SPFDH" caption="栋号" key="1"/>
      <Field name="GCMC" caption="项目名称" key="1"/>
      <Field name="CHZT" caption="测绘状态"/>
      <Field name="SPFCS" caption="层数" type="number"/>
    </Query>
    <Query name="开发商预测分栋资料查询">
      <SQL><![CDATA[select s.FCCH_SPFSN ID, s.FCCH_SPFSN, s.FCCH_SPFSN FCCH_SPFID, s.SPFDH, s.XMZL_SPF, s.SPFCS, s.FWZTS, s.JZZMJ,
                  s.JZJG, s.ZT, decode(p.YJ_FLAG, 3, ''有效'', 4, ''已退回'', ''未查验'') CHZT,
                  p.FCCH_CHGLSN, p.GCMC, p.CHLX
             from PLRM.FCCH_CQJY_SPF s, PLRM.FCCH_CHGL p
            where p.FCCH_CHGLSN = s.FCCH_CHGLSN
              and p.CHLX = ''商品房预测''
              and p.FCCH_CHGLSN in (select r.FCCH_CHGLSN from PLRM.FCCH_CHGL_REQUEST r where r.SYSUSERSN in (select u.SYSUSERSN from PLRM.UM_SYSUSER u, PLRM.UM_EMPLOYEE e, PLRM.UM_DEPARTMENT d
                        where e.EMPLOYEESN = u.EMPLOYEESN and d.DEPARTMENTSN = e.DEPARTMENTSN and d.ENTERPRISEID = :ENTERPRISEID))
            order by s.FCCH_SPFSN]]></SQL>
      <Field name="XMZL_SPF" caption="商品房坐落" key="1"/>
      <Field name="SPFDH" caption="栋号" key="1"/>
      <Field name="GCMC" caption="项目名称" key="1"/>
      <Field name="CHZT" caption="测绘状态"/>
      <Field name="SPFCS" caption="层数" type="number"/>
    </Query>
  </Dataset>
  <Dataset name="建筑区划内共有部分资料">
    <Query>
      <SQL><![CDATA[select p.*
             from PLRM.CQDJ_HOUSEPUBLIC p
            where p.GYLX = ''建筑区划内''
              and p.ID in (select r.CHILDID from PLRM.CQJY_SPF_REGOTHERBASE r, PLRM.CQJY_SPF s, PLRM.CQJY_KFS k
                            where s.CQJY_SPFSN = r.PARENTID and k.CQJY_KFSSN = s.CQJY_KFSSN and k.ENTERPRISESN = :ENTERPRISEID
                           union
                           select r.CHILDID from PLRM.CQJY_SPF_REGOTHERBASE r, PLRM.DEV_SPF s, PLRM.CQJY_KFS k
                            where s.CQJY_SPFSN = r.PARENTID and k.CQJY_KFSSN = s.CQJY_KFSSN and k.ENTERPRISESN = :ENTERPRISEID)
            order by p.ID]]></SQL>
      <Field name="QTYZ" caption="全体业主" key="1"/>
      <Field name="GYBH" caption="共有部分编号" key="1"/>
      <Field name="SPFDHLIST" caption="栋号" key="1"/>
      <Field name="FJ_OTHER" caption="附记"/>
      <Field name="MJ_ALL" caption="面积" type="number"/>
      <Field name="DJ_DATE_OTHER" caption="登记时间" type="date"/>
    </Query>
  </Dataset>
  <Dataset name="商品房初始登记资料">
    <Query name="商品房初始登记查档">
      <SQL><![CDATA[select q.*,
                  decode(q.ZX_FLAG_SPFQQ, -6, ''拟定'', -5, ''已提交'', 1, ''已登记'', 0, ''注销'', ''其他'') ZT,
                  k.KFSNAME
             from PLRM.CQDJ_SPFQQ q, PLRM.CQJY_KFS k
            where k.CQJY_KFSSN(+) = q.CQJY_KFSSN
              and q.CQJY_KFSSN in (select k.CQJY_KFSSN from PLRM.CQJY_KFS k where k.ENTERPRISESN = :ENTERPRISEID)
            order by q.CQDJ_SPFQQSN desc]]></SQL>
      <Field name="XMZL_SPFQQ" caption="项目坐落" key="1"/>
      <Field name="QQH" caption="流水号" key="1"/>
      <Field name="KFSNAME" caption="开发商"/>
      <Field name="ZT" caption="状态"/>
      <Field name="JB_DATE_SPFQQ" caption="经办日期" type="date"/>
    </Query>
  </Dataset>
  <Dataset name="委托测绘管理查询集">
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
</QueryGroup>', sysdate);

INSERT INTO PLRM.UM_CONFIGXML (APPNAME, GROUPNAME, XMLTEXT, CHANGED)
VALUES ('Halvenmoor', '交易登记通用资料查询数据集', '<QueryGroup name="交易登记通用资料查询数据集">
  <Dataset name="小区资料">
    <Query name="小区资料搜索">
      <SQL><![CDATA[select c.ID, c.COMMUNITYNAME, c.PROJECTPOSITION, c.PROPERTYMANAGEMENT, c.KFSNAME, c.ZT,
                  c.CQJY_KFSID, c.ZX_FLAG_COMMUNITY
             from PLRM.RW4_CQJY_ALLCOMMUNITYDATA c
            order by c.COMMUNITYNAME, c.ID]]></SQL>
      <Field name="COMMUNITYNAME" caption="小区名称" key="1"/>
      <Field name="PROJECTPOSITION" caption="项目坐落" key="1"/>
      <Field name="KFSNAME" caption="开发商"/>
      <Field name="PROPERTYMANAGEMENT" caption="物业管理"/>
      <Field name="ZT" caption="状态"/>
    </Query>
  </Dataset>
</QueryGroup>', sysdate);
