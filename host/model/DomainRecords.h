#pragma once

#include "RecordList.h"
#include "StringArray.h"
#include "TBasicDTO.h"

#include <initializer_list>
#include <memory>

// The housing domain's records. Each is a TBasicDTO of its table ("T" + table name) with the child
// lists and own properties the windows use. A record's own properties are declared once per class
// with ownProperties().

// Builds the declaration of a record class's own properties.
std::shared_ptr<const TableDef> ownProperties(const char* recordClass,
                                              std::initializer_list<ColumnDef> props);

// Developer.
class TCQJY_KFS : public TBasicDTO {
public:
    TCQJY_KFS();
};

// Sales agency.
class TCQJY_AGENT : public TBasicDTO {
public:
    TCQJY_AGENT();
};

// Unit of a building. Besides its record state it carries the selected flag of the unit grids.
class TCQJY_FWFHB : public TBasicDTO {
public:
    TCQJY_FWFHB();
    void Assign(const TBasicDTO& source) override;

    bool Selected = false;
};

// Item of a registration extra.
class TCQDJ_REGOTHER : public TBasicDTO {
public:
    TCQDJ_REGOTHER();
};

// Registration extra of a building (a common part as the rights confirmation records it), with
// its items.
class TCQDJ_REGOTHERBASE : public TBasicDTO {
public:
    TCQDJ_REGOTHERBASE();
    void Assign(const TBasicDTO& source) override;

    RecordList<TCQDJ_REGOTHER>& GetDetailList() { return details_; }
    const RecordList<TCQDJ_REGOTHER>& GetDetailList() const { return details_; }

private:
    RecordList<TCQDJ_REGOTHER> details_;
};

// Building, with its developer, its units and its registration extras.
class TCQJY_SPF : public TBasicDTO {
public:
    TCQJY_SPF();
    void Assign(const TBasicDTO& source) override;

    TCQJY_KFS& GetCQJY_KFS() { return kfs_; }
    const TCQJY_KFS& GetCQJY_KFS() const { return kfs_; }
    RecordList<TCQJY_FWFHB>& GetCQJY_FWFHBList() { return units_; }
    const RecordList<TCQJY_FWFHB>& GetCQJY_FWFHBList() const { return units_; }
    RecordList<TCQDJ_REGOTHERBASE>& GetREGOTHERBASEList() { return extras_; }
    const RecordList<TCQDJ_REGOTHERBASE>& GetREGOTHERBASEList() const { return extras_; }

private:
    TCQJY_KFS kfs_;
    RecordList<TCQJY_FWFHB> units_;
    RecordList<TCQDJ_REGOTHERBASE> extras_;
};

// Property-service room of a community; kept with the community only.
class TCQJY_WYYF : public TBasicDTO {
public:
    TCQJY_WYYF();
};

// Community, with its developer, buildings and property-service rooms.
class TCQJY_COMMUNITY : public TBasicDTO {
public:
    TCQJY_COMMUNITY();
    void Assign(const TBasicDTO& source) override;

    TCQJY_KFS& GetCQJY_KFS() { return kfs_; }
    const TCQJY_KFS& GetCQJY_KFS() const { return kfs_; }
    RecordList<TCQJY_SPF>& GetCQJY_SPFList() { return buildings_; }
    const RecordList<TCQJY_SPF>& GetCQJY_SPFList() const { return buildings_; }
    RecordList<TCQJY_WYYF>& GetCQJY_WYYFList() { return rooms_; }
    const RecordList<TCQJY_WYYF>& GetCQJY_WYYFList() const { return rooms_; }

private:
    TCQJY_KFS kfs_;
    RecordList<TCQJY_SPF> buildings_;
    RecordList<TCQJY_WYYF> rooms_;
};

// Item of a common part.
class TCQDJ_HOUSEPUBLICDETAIL : public TBasicDTO {
public:
    TCQDJ_HOUSEPUBLICDETAIL();
};

// Common part, with its items and its buildings: entry i of the two building lists holds the key
// (CQJY_SPFSN as text) and the number (SPFDH) of its i-th building; "" or "0" stands for none.
class TCQDJ_HOUSEPUBLIC : public TBasicDTO {
public:
    TCQDJ_HOUSEPUBLIC();
    void Assign(const TBasicDTO& source) override;

    RecordList<TCQDJ_HOUSEPUBLICDETAIL>& GetDetailList() { return details_; }
    const RecordList<TCQDJ_HOUSEPUBLICDETAIL>& GetDetailList() const { return details_; }
    StringArray& GetSPFSNList() { return SPFSNList; }
    const StringArray& GetSPFSNList() const { return SPFSNList; }
    StringArray& GetSPFDHList() { return SPFDHList; }
    const StringArray& GetSPFDHList() const { return SPFDHList; }

    StringArray SPFSNList;
    StringArray SPFDHList;

private:
    RecordList<TCQDJ_HOUSEPUBLICDETAIL> details_;
};

using TCQDJ_HOUSEPUBLICList = RecordList<TCQDJ_HOUSEPUBLIC>;

// Supervised pre-sale fund account. Its key property is ACCOUNTSN; the table's key column is ID.
class TCQJY_PRESALEACCOUNT : public TBasicDTO {
public:
    TCQJY_PRESALEACCOUNT();
};

// Pre-sale permit application, with its community, its buildings (each with its units) and its
// supervised fund accounts.
class TCQJY_YSXKZ : public TBasicDTO {
public:
    TCQJY_YSXKZ();
    void Assign(const TBasicDTO& source) override;

    TCQJY_COMMUNITY& GetCQJY_COMMUNITY() { return community_; }
    const TCQJY_COMMUNITY& GetCQJY_COMMUNITY() const { return community_; }
    RecordList<TCQJY_SPF>& GetCQJY_SPFList() { return buildings_; }
    const RecordList<TCQJY_SPF>& GetCQJY_SPFList() const { return buildings_; }
    RecordList<TCQJY_PRESALEACCOUNT>& GetPRESALEACCOUNTList() { return accounts_; }
    const RecordList<TCQJY_PRESALEACCOUNT>& GetPRESALEACCOUNTList() const { return accounts_; }

private:
    TCQJY_COMMUNITY community_;
    RecordList<TCQJY_SPF> buildings_;
    RecordList<TCQJY_PRESALEACCOUNT> accounts_;
};

// Initial-registration application, with its buildings (each with its units). The four building
// values of the main-data page are held here and copied into every building by the commit.
class TCQDJ_SPFQQ : public TBasicDTO {
public:
    TCQDJ_SPFQQ();
    void Assign(const TBasicDTO& source) override;

    RecordList<TCQJY_SPF>& GetCQJY_SPFList() { return buildings_; }
    const RecordList<TCQJY_SPF>& GetCQJY_SPFList() const { return buildings_; }

private:
    RecordList<TCQJY_SPF> buildings_;
};

// Case record of an application. No table stores it here; its texts stay empty.
class TBWA : public TBasicDTO {
public:
    TBWA();
};

// Page of a filing material (a picture kept as a blob). LocalFile, the page's picture on this
// machine, is its own property: no column stores it.
class TBLOBOBJ : public TBasicDTO {
public:
    TBLOBOBJ();
};

using TBLOBOBJList = RecordList<TBLOBOBJ>;

// Filing material of an application, with its pages. SXH, ZH and YC belong to the material's
// request row (BWCL_WEB) and CopiesUnit and PagesUnit to the display: own properties, so a
// statement built for PLRM.BWCL never writes them.
class TBwcl : public TBasicDTO {
public:
    TBwcl();
    void Assign(const TBasicDTO& source) override;

    TBLOBOBJList& GetBlobObjList() { return pages_; }
    const TBLOBOBJList& GetBlobObjList() const { return pages_; }

private:
    TBLOBOBJList pages_;
};

using TBwclList = RecordList<TBwcl>;

// Further buyer of a first-transfer application.
class TCQJY_FCJY_GMR : public TBasicDTO {
public:
    TCQJY_FCJY_GMR();
};

using TCQJY_FCJY_GMRList = RecordList<TCQJY_FCJY_GMR>;

// First-transfer application, with its further buyers.
class TCQJY_FCJY : public TBasicDTO {
public:
    TCQJY_FCJY();
    void Assign(const TBasicDTO& source) override;

    TCQJY_FCJY_GMRList& getJYGMRLst() { return buyers_; }
    const TCQJY_FCJY_GMRList& getJYGMRLst() const { return buyers_; }

private:
    TCQJY_FCJY_GMRList buyers_;
};

// Owner of a property right.
class TCQDJ_QSR : public TBasicDTO {
public:
    TCQDJ_QSR();
};

// Property right of a transfer, with its owners and the application it comes from.
class TCQDJ_FWCQ : public TBasicDTO {
public:
    TCQDJ_FWCQ();
    void Assign(const TBasicDTO& source) override;

    RecordList<TCQDJ_QSR>& getCQDJ_QSRList() { return owners_; }
    const RecordList<TCQDJ_QSR>& getCQDJ_QSRList() const { return owners_; }
    TCQJY_FCJY& GetCQJY_FCJY() { return application_; }
    const TCQJY_FCJY& GetCQJY_FCJY() const { return application_; }

private:
    RecordList<TCQDJ_QSR> owners_;
    TCQJY_FCJY application_;
};

// A unit as the unit view shows it: register row, building, developer and permit.
class TCQJY_ALLSPFFHDATA : public TBasicDTO {
public:
    TCQJY_ALLSPFFHDATA();
};

// Filed sale contract of a unit.
class TCQJY_HTBA : public TBasicDTO {
public:
    TCQJY_HTBA();
};
