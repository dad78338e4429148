#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A settings dataset of the main window: one query on the station's settings row (or the
// store's), kept open for the program's run and re-run when a settings screen saved the row.
// Reading a column of an empty result gives an empty value, as reading an empty dataset does;
// a column the schema does not have reads empty as well, so an older database still opens.
class TParametros {
public:
    explicit TParametros(QString nome = {});

    const QString& nome() const { return nome_; }
    // The query and its parameters; takes effect at the next open().
    void setSQL(const QString& sql, const tulvar::db::Params& params = {});
    const QString& sql() const { return sql_; }
    const tulvar::db::Params& params() const { return params_; }

    void open(tulvar::db::Connection& conexao);
    // The same query again, on the connection of the last open().
    void reopen();
    void close();
    bool isOpen() const { return open_; }
    // A data set every window must be able to read at any time: closing it (a reconnection closes
    // every data set) opens it again at once with the same query.
    void setReabreAoFechar(bool reabre) { reabre_ = reabre; }
    // No row (or not open).
    bool isEmpty() const { return !open_ || res_.rows() == 0; }
    int rows() const { return open_ ? res_.rows() : 0; }

    bool hasColumn(const QString& coluna) const { return open_ && res_.column(coluna) >= 0; }
    QStringList columnNames() const { return open_ ? res_.columnNames() : QStringList(); }

    // The first row's value.
    bool isNull(const QString& coluna) const;
    QString text(const QString& coluna) const;
    std::optional<qint64> integer(const QString& coluna) const;
    std::optional<tulvar::Decimal> decimal(const QString& coluna) const;
    std::optional<bool> flag(const QString& coluna) const;
    std::optional<QDate> date(const QString& coluna) const;

    const tulvar::db::Result& result() const { return res_; }

private:
    int cell(const QString& coluna) const; // column index of a readable first row, or -1
    QString nome_;
    QString sql_;
    tulvar::db::Params params_;
    tulvar::db::Connection* conexao_ = nullptr;
    tulvar::db::Result res_;
    bool open_ = false;
    bool reabre_ = false;
};

// The station number read once from the environment: trimmed, and it must be a whole number,
// since it keys every settings row and names the station's work tables.
int NumeroEstacao(const QString& nParametrosEstacao);

// The per-station settings tables that a new station gets from station 1, in copying order.
const QStringList& TabelasParametrosEstacao();

// Gives the station a row in each of those tables where it has none, copied from station 1's
// row (the first column and `estacao` excepted); with no station 1 row, a row with only the
// station number. Rows the station has are left alone. A database error reaches the caller;
// rows written before it stay.
void ReplicaParametrosEstacao(tulvar::db::Connection& conexao, const QString& estacao);

// One store as the fiscal settings know it.
struct TEmpresa {
    QString cnpj;
    QString nomeFantasia;
    int loja = 1;
};
// The distinct emitters of parametros_nota over every station's rows.
QList<TEmpresa> BuscaEmpresas(tulvar::db::Connection& conexao);

// The station's parametros_nota row of a store, when it has none: a copy of the first row of
// that store of any station, `estacao` and `certificado_caminho` left out (the certificate is
// the station's own); with no row of that store anywhere, a row with only station and store.
// True when a row was written.
bool CopiaParametrosNotaLoja(tulvar::db::Connection& conexao, const QString& estacao, int loja);

// The next cash shift of the station for `hoje`: the largest shift of that day's closed cash
// sessions plus one, or 1.
int GeraTurno(tulvar::db::Connection& conexao, const QString& estacao, const QDate& hoje);

// The business date the cash gate looks at: today when a session of an earlier day was re-opened,
// else the date of the station's latest session when it is from yesterday on and not after today.
QDate DataConferenciaCaixa(tulvar::db::Connection& conexao, const QString& estacao, bool reabriu,
                           const QDate& hoje);
// An open cash session of the station for that date and shift exists.
bool ExisteCaixaAberto(tulvar::db::Connection& conexao, const QString& estacao, const QDate& data, int turno);
