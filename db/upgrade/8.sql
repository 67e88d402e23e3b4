-- Version 8: an owner keeps the address of the buyer it was made from, as it keeps the buyer's
-- work unit and telephone.

ALTER TABLE PLRM.CQDJ_QSR ADD (DZ_QSR VARCHAR2(200));
