#pragma once

class TdmBasicService;

// Lets records (TBasicDTO) take the shape of their table from the data service's installed
// schema: VARCHAR2/CHAR/CLOB columns are texts (with their length), whole-number columns
// (NUMBER(p) without decimals: keys, flags, counts) integers, other NUMBER columns numbers, DATE
// dates, BLOB blobs. A table of PLRM is found first, then one of his. The service must outlive
// the installation (install nullptr before it goes).
void installRecordCatalog(TdmBasicService& service);
