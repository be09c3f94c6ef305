#include "StoreFixture.h"

#include <pqxx/pqxx>

void StoreTestBase::resetPg(const std::string& uri) {
    pqxx::connection c(uri);
    pqxx::work w(c);
    w.exec("DROP TABLE IF EXISTS notices, config, transfers, failures, house_ads");
    w.commit();
}
