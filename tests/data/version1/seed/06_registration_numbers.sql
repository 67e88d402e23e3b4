-- Numbering rules of the registration numbers that the application wizards reserve in their
-- auto-number mode (TvqDJZHControl): "系统保留" followed by the number's name.

INSERT INTO PLRM.UM_NUMBERRULE (RULENAME, PREFIX, NUMBERWIDTH, NEXTNUMBER, MAXNUMBER, CAPTION)
VALUES ('系统保留预售许可证登记号', '', 6, 1, 999999, '提交时生成');
INSERT INTO PLRM.UM_NUMBERRULE (RULENAME, PREFIX, NUMBERWIDTH, NEXTNUMBER, MAXNUMBER, CAPTION)
VALUES ('系统保留商品房初始登记登记号', '', 6, 1, 999999, '提交时生成');
