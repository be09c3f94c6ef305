/*
 * Drops and recreates a PostgreSQL schema named from the tag's hash and the process id, then
 * returns the database URI with that schema as its search path.
 */
#include "StoreFixture.h"

#include <pqxx/pqxx>

#include <functional>
#include <sstream>

std::string freshPgStore(const std::string& database, const std::string& tag) {
    // A short legal identifier from the test's name and this process.
    std::ostringstream name;
    name << "t" << std::hex << std::hash<std::string>{}(tag) << "_" << std::dec << ::getpid();
    const std::string schema = name.str();
    {
        pqxx::connection c(database);
        pqxx::work w(c);
        w.exec("DROP SCHEMA IF EXISTS " + w.quote_name(schema) + " CASCADE");
        w.exec("CREATE SCHEMA " + w.quote_name(schema));
        w.commit();
    }
    // A URI that already has parameters takes "&options=", a bare one "?options="; %3D is the
    // escaped equals sign inside the value.
    const char joint = database.find('?') == std::string::npos ? '?' : '&';
    return database + joint + "options=-csearch_path%3D" + schema;
}
