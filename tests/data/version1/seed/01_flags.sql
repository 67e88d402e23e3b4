-- Switches of the flag table UM_PUBLICFLAG and the host's application variables. Each value is
-- the one that behaves as if the switch were absent, so a fresh database works like the plain
-- system; an administrator changes them with quorlith-admin sql.

INSERT INTO PLRM.UM_PUBLICFLAG (FLAG, VALUE) VALUES ('是否允许逾期的预售许可证进行合同备案', '是');
INSERT INTO PLRM.UM_PUBLICFLAG (FLAG, VALUE) VALUES ('网上合同备案提交时锁定签定时间', '否');

INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('启用Velmar企业版测绘系统', '否');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('启用Velmar分户自动计算建筑面积模式', '否');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('启用销售单价必填模式', '否');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('启用预售时不提交确权面积模式', '否');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('统计报表字段不能为空限制地区', '');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('是否允许现售分户登记显示层为空', '是');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('是否采用Tolbury确权模式', '否');
INSERT INTO PLRM.UM_APPVARIABLE (VARNAME, VARVALUE) VALUES ('待办证申请查档模式', '合同编号模式');
