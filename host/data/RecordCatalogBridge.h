#pragma once

class TdmBasicService;

// Lets records (TBasicDTO) take the shape of their table from the data service's installed
// schema: VARCHAR2/CHAR/CLOB columns are texts, NUMBER numbers, DATE dates, BLOB blobs.
void installRecordCatalog(TdmBasicService& service);
