#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What a settings column holds, as the database types it.
enum class TTipoColuna { Texto, Inteiro, Numero, Booleano, Outro };

// One settings row of a station in one table, read into memory, edited there and written back only
// when posted: the data set a settings screen binds its controls to. The row is found by the
// station (`estacao`, or another key column of the same value); when the station has none, the
// row is a new one whose only value is the station, and posting inserts it with the columns set
// since (the table's defaults take the others). Cancelling drops every change, and a new row with
// them, so nothing is written. A table with a row per station and store names its store column:
// the row is then the station's row of one store, or its first one.
class TLinhaParametros {
public:
    explicit TLinhaParametros(QString tabela, QString colunaEstacao = QStringLiteral("estacao"),
                              QString colunaLoja = QString());

    const QString& tabela() const { return tabela_; }

    // Reads the station's row and puts it into edit mode (or appends a new one). With a store
    // column: the row of `loja`, or with no store the station's first row (a new one takes the
    // table's default store).
    void Abre(tulvar::db::Connection& conexao, int estacao, std::optional<int> loja = std::nullopt);
    void Fecha();
    bool aberta() const { return conexao_ != nullptr; }
    // In edit or insert mode: changes are pending until Grava or Cancela.
    bool pendente() const { return pendente_; }
    bool inserindo() const { return inserindo_; }
    // Columns changed since the row was read.
    bool modificada() const { return !alteradas_.isEmpty(); }
    int estacao() const { return estacao_; }
    // The store of the row: as read, as asked for, or after the insert; nothing before.
    std::optional<int> loja() const { return loja_; }
    tulvar::db::Connection* conexao() const { return conexao_; }

    bool temColuna(const QString& coluna) const;
    TTipoColuna tipo(const QString& coluna) const;
    QStringList colunas() const { return nomes_; }

    // The value in the database's text form ("t"/"f" for a boolean); nothing for a null.
    std::optional<QString> valor(const QString& coluna) const;
    QString texto(const QString& coluna) const { return valor(coluna).value_or(QString()); }
    bool nulo(const QString& coluna) const { return !valor(coluna).has_value(); }
    // A flag of a boolean column, or "S"/"N" of a text one; nothing for a null or another text.
    std::optional<bool> flag(const QString& coluna) const;
    std::optional<qint64> inteiro(const QString& coluna) const;
    std::optional<tulvar::Decimal> decimal(const QString& coluna) const;

    // Changes the value in memory (nothing: null). A column the table does not have is refused.
    void Define(const QString& coluna, const std::optional<QString>& valor);
    void DefineFlag(const QString& coluna, bool v); // true/false, or "S"/"N" on a text column
    void DefineInteiro(const QString& coluna, std::optional<qint64> v);
    void DefineDecimal(const QString& coluna, const std::optional<tulvar::Decimal>& v);

    // Posts the pending row: one statement of its own (an update of the changed columns, or the
    // insert of a new row), committed by itself; then the row is read again and leaves edit mode.
    // A database error reaches the caller with the row still pending.
    void Grava();
    // Posts several pending rows of one connection in one transaction, so that they are stored
    // together or not at all; after the commit each is read again and leaves edit mode. A database
    // error reaches the caller with every row still pending as it was.
    static void GravaJuntas(const QList<TLinhaParametros*>& linhas);
    // Drops the pending changes (and a new row) and leaves edit mode.
    void Cancela();
    // Back into edit mode after a post, on the row as stored.
    void Edita();

private:
    void Le();
    void NovaLinha();
    void Escreve();
    QString tabela_;
    QString colunaEstacao_;
    QString colunaLoja_;
    std::optional<int> loja_;
    std::optional<int> lojaPedida_;
    tulvar::db::Connection* conexao_ = nullptr;
    int estacao_ = 0;
    QStringList nomes_;
    QMap<QString, TTipoColuna> tipos_;            // lower-case name -> type
    QMap<QString, std::optional<QString>> lidos_; // as read (empty for a new row)
    QMap<QString, std::optional<QString>> atuais_;
    QSet<QString> alteradas_;
    bool pendente_ = false;
    bool inserindo_ = false;
};
