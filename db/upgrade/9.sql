-- Version 9: a deposit contract keeps the remarks typed on its second page.

ALTER TABLE PLRM.CQJY_YSHT_BOOK ADD (REMARKS VARCHAR2(1000));
