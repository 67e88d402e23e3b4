-- Version 6: a material keeps its operation state and scan progress, a page its state, so that
-- the material-image window reads a record back in the state it was written. Rows without one
-- (written by the filing-material form) read as unchanged, not scanned and stored.

ALTER TABLE PLRM.BWCL ADD (SCANSTATE VARCHAR2(20), SCANPROGRESS VARCHAR2(20));
ALTER TABLE PLRM.BLOBOBJ ADD (PAGESTATE VARCHAR2(20));
