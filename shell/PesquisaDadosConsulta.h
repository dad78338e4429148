#pragma once

#include "platform/core/Failure.h"

#include "platform/db/Connection.h"
#include "platform/db/Pesquisa.h"
#include "platform/ui/ResultModel.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// The query behind the lookup and its search windows, and the rules that build its texts. Names
// of tables and columns come from the calling screen's code and reach the SQL text only through
// db::identifier; what a user types reaches the database only as a parameter.

// An error of the lookup (no connection, a setting that is not a plain name, a start value that
// does not convert), with its Portuguese message.
class EPesquisaDados : public tulvar::Failure {
public:
    explicit EPesquisaDados(const QString& message) : tulvar::Failure(message) {}
};

// The lookup's query (`ResultadoPesquisa`, the windows' `Tabela`): its text and parameters, its
// rows read as the grid shows them, and the current row the caller reads after the search.
class TPesquisaQuery : public tulvar::ui::ResultModel {
    Q_OBJECT
public:
    explicit TPesquisaQuery(QObject* parent = nullptr);

    tulvar::db::Connection* Connection = nullptr;
    // Rows read per page as the grid scrolls.
    int TamanhoPagina = 100;

    // Closes the query and gives it a new text.
    void SetSQL(const QString& sql, const tulvar::db::Params& params = {});
    const QString& SQL() const { return sql_; }
    const tulvar::db::Params& Params() const { return params_; }
    void Open();
    void Close();
    bool Active() const { return isOpen(); }

    // The current row, -1 when there is none; a query opens on its first row.
    int RecNo() const { return current_; }
    void SetRecNo(int row);
    bool IsEmpty() const { return loadedRows() == 0; }
    bool Bof() const { return current_ <= 0; }
    // At the last row: reads the next page first when there may be one.
    bool Eof();
    void First();
    void Last();
    void Next();
    void Prior();

    // Fields of the current row by name, any case; a field that is not in the result raises
    // "Campo … não encontrado", an empty result reads as null.
    bool FieldIsNull(const QString& name) const;
    QString FieldText(const QString& name) const;
    std::optional<qint64> FieldInteger(const QString& name) const;
    std::optional<tulvar::Decimal> FieldDecimal(const QString& name) const;
    std::optional<QDate> FieldDate(const QString& name) const;

Q_SIGNALS:
    // Each open of the query (each search).
    void Aberta();
    void RecNoChanged(int row);

private:
    int need(const QString& name) const;
    QString sql_;
    tulvar::db::Params params_;
    int current_ = -1;
};

// Text and parameters of one search.
struct TConsultaPesquisa {
    QString SQL;
    tulvar::db::Params Params;
};

// Field kinds of the advanced search.
inline const QString kTipoInteiro = QStringLiteral("INTEIRO");
inline const QString kTipoNumero = QStringLiteral("NUMERO");
inline const QString kTipoTexto = QStringLiteral("TEXTO");
inline const QString kTipoData = QStringLiteral("DATA");
inline const QString kTipoDesconhecido = QStringLiteral("DESCONHECIDO");

// The kind of a result field by its server type: varchar and char "TEXTO"; smallint and integer
// "INTEIRO"; bigint, numeric, real, double and money "NUMERO"; date, time and timestamp "DATA";
// anything else (boolean, text memos, bytea, …) "DESCONHECIDO".
QString RetornaTipoCampo(unsigned int tipoServidor);
// The search text (trimmed) fits the kind: "NUMERO" digits and "." only, "INTEIRO" digits only,
// "DATA" a dd/MM/yyyy date; other kinds and the empty text always fit.
bool ValidaDados(const QString& texto, const QString& tipo);

// A FROM list of plain table names, each with an optional alias ("vendas2 v2, vendas1 v1"),
// written with quoted names. Throws EPesquisaDados for anything else.
QString MontaTabelas(const QString& nome);
// A column name, optionally qualified by a table or alias ("v1.numero"), quoted.
QString MontaColuna(const QString& coluna);
// The select list: the lines joined with blanks; blank gives "*". Items are "*", "t.*" or a
// (qualified) column with an optional alias, written back quoted and joined with ", ".
QString MontaSelect(const QStringList& linhas);
// "1 = 1" followed by " AND " and each line: conditions written by the calling code, whose
// values it passes as named parameters.
QString MontaFiltro(const QStringList& linhas);

// "SELECT <select> FROM <tabelas> WHERE 1 = -1": no rows, but the fields are known.
TConsultaPesquisa ConsultaVazia(const QString& select, const QString& tabelas);
// The type-ahead search: "<...> WHERE <filtro> AND <coluna> LIKE :nPesq ORDER BY <coluna>" with
// nPesq the trimmed text followed by "%"; an empty text gives ConsultaVazia.
TConsultaPesquisa ConsultaSimples(const QString& select, const QString& tabelas, const QString& filtro,
                                  const tulvar::db::Params& parametrosFiltro, const QString& coluna,
                                  const QString& texto, tulvar::db::Like modo = tulvar::db::Like::Prefixo);
// What the pages of that search need to know about its column, asked now, once a session, rather
// than at the first keystroke, which would wait for it: the search window asks it as it opens.
void AntecipaPesquisaSimples(tulvar::db::Connection& conexao, const QString& select, const QString& tabelas,
                             const QString& filtro, const QString& coluna);
// The typed search by the column's kind (equality, LIKE for text, no rows for an unknown kind).
// Throws EPesquisaDados when the value does not convert ("INTEIRO" beyond 64 bits, a bad date).
TConsultaPesquisa ConsultaTipada(const QString& select, const QString& tabelas, const QString& filtro,
                                 const tulvar::db::Params& parametrosFiltro, const QString& coluna,
                                 const QString& tipo, const QString& valor,
                                 tulvar::db::Like modo = tulvar::db::Like::Prefixo);
