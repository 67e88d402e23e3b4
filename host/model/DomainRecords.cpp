/*
 * Binds each record class to its table name and, where needed, to own properties declared apart
 * from the table's columns. The Assign overrides share one pattern: the base Assign runs first,
 * then a cast to the same class decides whether child records, lists and plain members follow.
 * Single child records are copied through their own Assign, so copying an aggregate such as a
 * permit also copies what its community holds. Own-property declarations are built once per class
 * and shared by its instances.
 */
#include "DomainRecords.h"

// The declaration is const because the records of a class share it. The class name is read as
// Latin-1, so it has to stay within that character set.
std::shared_ptr<const TableDef> ownProperties(const char* recordClass,
                                              std::initializer_list<ColumnDef> props) {
    return std::make_shared<const TableDef>(QString::fromLatin1(recordClass), QVector<ColumnDef>(props));
}

namespace {

// Status text shown in the register grids.
const ColumnDef kZT{QStringLiteral("ZT"), ColumnType::Text, 0};

template <class T> void copyList(RecordList<T>& to, const RecordList<T>& from) {
    to.AssignFrom(from);
}

} // namespace

TCQJY_KFS::TCQJY_KFS() : TBasicDTO(QStringLiteral("PLRM.CQJY_KFS")) {}

TCQJY_AGENT::TCQJY_AGENT() : TBasicDTO(QStringLiteral("PLRM.CQJY_AGENT")) {}

TCQJY_FWFHB::TCQJY_FWFHB()
    : TBasicDTO(QStringLiteral("PLRM.CQJY_FWFHB"), [] {
          // The static local is built when the first unit is constructed; later units just copy
          // the shared pointer. It reads kZT, a constant of this source file, so no unit or
          // building may be constructed during the static initialization of another file.
          static const auto own =
              ownProperties("TCQJY_FWFHB", {kZT,
                                            {QStringLiteral("FH_WHOLE"), ColumnType::Text, 0},
                                            {QStringLiteral("ExistFHT"), ColumnType::Text, 0}});
          return own;
      }()) {}

void TCQJY_FWFHB::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    // The pointer form of dynamic_cast gives null for a record of another class instead of
    // throwing. Selected then keeps its present value. It is a plain member outside the record's
    // properties, so it needs this line of its own.
    if (const auto* unit = dynamic_cast<const TCQJY_FWFHB*>(&source))
        Selected = unit->Selected;
}

TCQDJ_REGOTHER::TCQDJ_REGOTHER() : TBasicDTO(QStringLiteral("PLRM.CQDJ_REGOTHER")) {}

TCQDJ_REGOTHERBASE::TCQDJ_REGOTHERBASE() : TBasicDTO(QStringLiteral("PLRM.CQDJ_REGOTHERBASE")) {}

void TCQDJ_REGOTHERBASE::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    // A source of another class leaves the present items in place; they are not emptied.
    if (const auto* extra = dynamic_cast<const TCQDJ_REGOTHERBASE*>(&source))
        copyList(details_, extra->details_);
}

TCQJY_SPF::TCQJY_SPF()
    : TBasicDTO(QStringLiteral("PLRM.CQJY_SPF"), [] {
          static const auto own = ownProperties("TCQJY_SPF", {kZT});
          return own;
      }()) {}

void TCQJY_SPF::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    // Developer, units and extras are taken over together or not at all. Assigning a TCQJY_KFS to
    // a building, for example, fails this cast and leaves all three as they were.
    if (const auto* building = dynamic_cast<const TCQJY_SPF*>(&source)) {
        kfs_.Assign(building->kfs_);
        copyList(units_, building->units_);
        copyList(extras_, building->extras_);
    }
}

// This table name carries no PLRM prefix, unlike most others here.
TCQJY_WYYF::TCQJY_WYYF() : TBasicDTO(QStringLiteral("CQJY_WYYF")) {}

TCQJY_COMMUNITY::TCQJY_COMMUNITY() : TBasicDTO(QStringLiteral("PLRM.CQJY_COMMUNITY")) {}

void TCQJY_COMMUNITY::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    // A new child list added to the community must also be copied in this block, or copies of a
    // community will silently keep their old list.
    if (const auto* community = dynamic_cast<const TCQJY_COMMUNITY*>(&source)) {
        kfs_.Assign(community->kfs_);
        copyList(buildings_, community->buildings_);
        copyList(rooms_, community->rooms_);
    }
}

TCQDJ_HOUSEPUBLICDETAIL::TCQDJ_HOUSEPUBLICDETAIL()
    : TBasicDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLICDETAIL")) {}

TCQDJ_HOUSEPUBLIC::TCQDJ_HOUSEPUBLIC() : TBasicDTO(QStringLiteral("PLRM.CQDJ_HOUSEPUBLIC")) {}

void TCQDJ_HOUSEPUBLIC::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    if (const auto* part = dynamic_cast<const TCQDJ_HOUSEPUBLIC*>(&source)) {
        copyList(details_, part->details_);
        // The two lists are parallel, entry i of both describing the same building, so they must
        // be copied together. Copying just one would pair keys with the numbers of other
        // buildings.
        SPFSNList = part->SPFSNList;
        SPFDHList = part->SPFDHList;
    }
}

TCQJY_PRESALEACCOUNT::TCQJY_PRESALEACCOUNT()
    : TBasicDTO(QStringLiteral("PLRM.CQJY_PRESALEACCOUNT"), [] {
          // ACCOUNTSN is declared as an own property because the table's key column has another
          // name, ID.
          static const auto own =
              ownProperties("TCQJY_PRESALEACCOUNT", {{QStringLiteral("ACCOUNTSN"), ColumnType::Text, 0}});
          return own;
      }()) {}

// DJZH: the combined registration number (DJZH1 followed by DJZH2), shown but not stored.
TCQJY_YSXKZ::TCQJY_YSXKZ()
    : TBasicDTO(QStringLiteral("PLRM.CQJY_YSXKZ"), [] {
          // As an own property DJZH can be set and shown like a column value while staying out of
          // the table's columns.
          static const auto own =
              ownProperties("TCQJY_YSXKZ", {{QStringLiteral("DJZH"), ColumnType::Text, 0}});
          return own;
      }()) {}

void TCQJY_YSXKZ::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    if (const auto* permit = dynamic_cast<const TCQJY_YSXKZ*>(&source)) {
        // This runs the community's own Assign, so its developer, buildings and rooms come along.
        // The permit's building list is separate from the one inside the community, which is why
        // it is copied on its own below.
        community_.Assign(permit->community_);
        copyList(buildings_, permit->buildings_);
        copyList(accounts_, permit->accounts_);
    }
}

TCQDJ_SPFQQ::TCQDJ_SPFQQ()
    : TBasicDTO(QStringLiteral("PLRM.CQDJ_SPFQQ"), [] {
          // The four _SPF texts hold the main-data page's building values until the commit copies
          // them into the buildings. BWASN is an Integer here but Text in TBWA, so moving it
          // between the two records needs a conversion.
          static const auto own =
              ownProperties("TCQDJ_SPFQQ", {{QStringLiteral("FWSYQLY_SPF"), ColumnType::Text, 0},
                                            {QStringLiteral("FWYT_SPF"), ColumnType::Text, 0},
                                            {QStringLiteral("ZYFE_SPF"), ColumnType::Text, 0},
                                            {QStringLiteral("FWSYQXZ_SPF"), ColumnType::Text, 0},
                                            {QStringLiteral("BWASN"), ColumnType::Integer, 0}});
          return own;
      }()) {}

void TCQDJ_SPFQQ::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    if (const auto* application = dynamic_cast<const TCQDJ_SPFQQ*>(&source))
        copyList(buildings_, application->buildings_);
}

TBWA::TBWA()
    : TBasicDTO(QStringLiteral("BWA"), [] {
          // Both properties are declared here rather than taken from table columns, since the case
          // record is not stored.
          static const auto own = ownProperties("TBWA", {{QStringLiteral("BWASN"), ColumnType::Text, 0},
                                                         {QStringLiteral("AJLX"), ColumnType::Text, 0}});
          return own;
      }()) {}

TBLOBOBJ::TBLOBOBJ()
    : TBasicDTO(QStringLiteral("PLRM.BLOBOBJ"), [] {
          // LocalFile is a path on this machine, so it is kept apart from the columns that
          // describe the stored page.
          static const auto own =
              ownProperties("TBLOBOBJ", {{QStringLiteral("LocalFile"), ColumnType::Text, 0}});
          return own;
      }()) {}

TBwcl::TBwcl()
    : TBasicDTO(QStringLiteral("PLRM.BWCL"), [] {
          // Moving one of these five into the table's columns would make statements for PLRM.BWCL
          // name a column that belongs to the request row or the display.
          static const auto own = ownProperties("TBwcl", {{QStringLiteral("CopiesUnit"), ColumnType::Text, 0},
                                                          {QStringLiteral("PagesUnit"), ColumnType::Text, 0},
                                                          {QStringLiteral("SXH"), ColumnType::Integer, 0},
                                                          {QStringLiteral("ZH"), ColumnType::Text, 0},
                                                          {QStringLiteral("YC"), ColumnType::Text, 0}});
          return own;
      }()) {}

void TBwcl::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    // Pages follow the material only when the source is a TBwcl too; otherwise the present pages
    // stay.
    if (const auto* material = dynamic_cast<const TBwcl*>(&source))
        copyList(pages_, material->pages_);
}

TCQJY_FCJY_GMR::TCQJY_FCJY_GMR() : TBasicDTO(QStringLiteral("PLRM.CQJY_FCJY_GMR")) {}

TCQJY_FCJY::TCQJY_FCJY() : TBasicDTO(QStringLiteral("PLRM.CQJY_FCJY")) {}

void TCQJY_FCJY::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    // The further buyers are held outside the record's own values, so the base Assign cannot reach
    // them.
    if (const auto* application = dynamic_cast<const TCQJY_FCJY*>(&source))
        copyList(buyers_, application->buyers_);
}

TCQDJ_QSR::TCQDJ_QSR() : TBasicDTO(QStringLiteral("PLRM.CQDJ_QSR")) {}

TCQDJ_FWCQ::TCQDJ_FWCQ() : TBasicDTO(QStringLiteral("PLRM.CQDJ_FWCQ")) {}

void TCQDJ_FWCQ::Assign(const TBasicDTO& source) {
    TBasicDTO::Assign(source);
    if (const auto* right = dynamic_cast<const TCQDJ_FWCQ*>(&source)) {
        copyList(owners_, right->owners_);
        // This calls TCQJY_FCJY::Assign, so the application's further buyers are copied with it.
        // The owners are a list of the right itself and are copied separately.
        application_.Assign(right->application_);
    }
}

// The name bound here is that of a view joining several records, so the class needs no child
// records of its own.
TCQJY_ALLSPFFHDATA::TCQJY_ALLSPFFHDATA() : TBasicDTO(QStringLiteral("PLRM.RW4_CQJY_ALLSPFFHDATA")) {}

TCQJY_HTBA::TCQJY_HTBA() : TBasicDTO(QStringLiteral("PLRM.CQJY_HTBA")) {}
