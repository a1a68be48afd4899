#pragma once
// The stored packages of the ERP database, written in C++: procedures that blocks call and
// functions that statements call. Each package file registers its routines under their
// upper-case dotted names ("NORDA.PKG_NORDA.SET_EMPRESA").

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace erpdb {

class PackageSession;

// Arguments arrive as null, double, qint64, QString, QByteArray or QDateTime values. A procedure
// may assign its OUT arguments in place. Both run against the calling session, whichever back end
// serves it.
using ProcedureBody = std::function<void(PackageSession&, std::vector<QVariant>& args)>;
using FunctionBody = std::function<QVariant(PackageSession&, const std::vector<QVariant>& args)>;

// Whether a procedure may write the database. A block takes the database's write lock only when
// one of its steps may write, so that a terminal in a long transaction never keeps the others from
// logging in; a procedure not declared otherwise counts as writing.
enum class ProcedureEffect {
    WritesDatabase,
    SessionOnly,  // reads the database at most; changes only the session (company, NLS, variables)
};

struct Procedure {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    ProcedureBody body;
    ProcedureEffect effect = ProcedureEffect::WritesDatabase;
};

struct Function {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    FunctionBody body;
};

class PackageRegistry {
public:
    // The registry with every package of the stand-in, filled on first use.
    static const PackageRegistry& instance();

    void addProcedure(const QString& name, int minArgs, int maxArgs, ProcedureBody body,
                      ProcedureEffect effect = ProcedureEffect::WritesDatabase);
    void addFunction(const QString& name, int minArgs, int maxArgs, FunctionBody body);
    // A package variable that blocks may assign, with the value a session sees until it does.
    void addVariable(const QString& name, const QVariant& initialValue = {});

    const Procedure* procedure(const QString& upperName) const;
    const Function* function(const QString& upperName) const;
    bool hasVariable(const QString& upperName) const { return variables_.contains(upperName); }
    // The declared initial value; null for a variable not declared.
    QVariant variableInitialValue(const QString& upperName) const { return variables_.value(upperName); }
    const QHash<QString, Function>& functions() const { return functions_; }

private:
    QHash<QString, Procedure> procedures_;
    QHash<QString, Function> functions_;
    QHash<QString, QVariant> variables_;
};

// Helpers for package bodies.
// The application errors the stored packages raise: a row that is not there, and a refusal.
inline constexpr int kNotFound = 20101;
inline constexpr int kRefused = 20102;
// A key as the packages' messages write it: a whole number.
inline QString number(double value) {
    return QString::number(value, 'f', 0);
}

double argNumber(const std::vector<QVariant>& args, size_t index, const char* name);
bool argIsNull(const std::vector<QVariant>& args, size_t index);

// Every package file provides one of these; packages/AllPackages.cpp calls them.
void registerPkgNorda(PackageRegistry& registry);
void registerPkgErro(PackageRegistry& registry);
void registerPkgLayoutExp(PackageRegistry& registry);
void registerPkgPallet(PackageRegistry& registry);
void registerPkgInconsistenciaContabil(PackageRegistry&);
void registerPkgLoteEntrada(PackageRegistry& registry);
void registerPkgEnderecamentoCaixa(PackageRegistry& registry);
void registerPkgContaCorrenteLote(PackageRegistry& registry);
void registerPkgHistoricoHorasTabelaPcp(PackageRegistry& registry);

}  // namespace erpdb
