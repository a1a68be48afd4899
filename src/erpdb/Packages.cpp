// The package registry and its argument helpers.
#include "erpdb/Packages.h"

#include "erpdb/OraError.h"

namespace erpdb {

void registerAllPackages(PackageRegistry& registry);  // packages/AllPackages.cpp

// The registry is filled once, on the first call, and is const from then on. Routines must
// therefore be added within registerAllPackages; there is no later moment to do it.
const PackageRegistry& PackageRegistry::instance() {
    static const PackageRegistry registry = [] {
        PackageRegistry r;
        registerAllPackages(r);
        return r;
    }();
    return registry;
}

// Names are stored in upper case, and a second registration under the same name replaces the first
// without an error.
void PackageRegistry::addProcedure(const QString& name, int minArgs, int maxArgs, ProcedureBody body,
                                   ProcedureEffect effect) {
    procedures_.insert(name.toUpper(), Procedure{name.toUpper(), minArgs, maxArgs, std::move(body), effect});
}

void PackageRegistry::addFunction(const QString& name, int minArgs, int maxArgs, FunctionBody body) {
    functions_.insert(name.toUpper(), Function{name.toUpper(), minArgs, maxArgs, std::move(body)});
}

void PackageRegistry::addVariable(const QString& name, const QVariant& initialValue) {
    variables_.insert(name.toUpper(), initialValue);
}

// Expects the name in upper case already and gives null for an unknown one. The pointer refers
// into the hash, so it stays valid only while no procedure is added.
const Procedure* PackageRegistry::procedure(const QString& upperName) const {
    auto it = procedures_.constFind(upperName);
    return it == procedures_.constEnd() ? nullptr : &it.value();
}

const Function* PackageRegistry::function(const QString& upperName) const {
    auto it = functions_.constFind(upperName);
    return it == functions_.constEnd() ? nullptr : &it.value();
}

// An argument left off the end of the call counts as null, so bodies need not check the size of
// args.
bool argIsNull(const std::vector<QVariant>& args, size_t index) {
    return index >= args.size() || args[index].isNull();
}

// Null or absent gives 0; a body that must tell the two apart asks argIsNull first. Text is read
// with a decimal point whatever the session's NLS settings: " 12.5 " gives 12.5, while "12,5"
// raises ORA-06502.
double argNumber(const std::vector<QVariant>& args, size_t index, const char* name) {
    if (argIsNull(args, index))
        return 0;
    const QVariant& v = args[index];
    bool ok = false;
    const double d =
        v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        throw OraError(6502, QStringLiteral("PL/SQL: numeric or value error: argument %1 is not a number")
                                 .arg(QLatin1String(name)));
    return d;
}

}  // namespace erpdb
