#pragma once

// The CT-e the editor types, with no window: its row of `cte` read by the query the manager
// sets, the values the screen edits written back by one statement, the three detail lists stored
// the moment a row is added or deleted, the lookups of the parties and the CFOP, and the checks
// "Salvar e Gerar" makes before the generation.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace cte {

// The manager's two query texts: a new CT-e (no row yet) and one CT-e by its number.
inline constexpr const char* kConsultaNovoCte = "select * from cte where 1 = -1";
inline constexpr const char* kConsultaCte = "select * from cte where numero = :pNum";

// The editor's row of `cte`, by lower-case column; a null column holds an invalid QVariant.
class TRegistroCte {
public:
    explicit TRegistroCte(tulvar::db::Connection& c) : c_(c) {}

    tulvar::db::Connection& Conexao() const { return c_; }

    // The query text and its parameters; takes effect at the next Abre().
    void DefineConsulta(const QString& sql, const tulvar::db::Params& params = {});
    // Runs the query: its first row becomes the CT-e (none when it gave no row).
    void Abre();
    // The row read again by its number.
    void Reabre();

    std::optional<qint64> Numero() const { return numero_; }
    QVariant Valor(const QString& coluna) const { return linha_.value(coluna); }
    QString Texto(const QString& coluna) const;
    void Define(const QString& coluna, const QVariant& valor) { linha_.insert(coluna, valor); }

    // "Novo CTe": the row inserted at once with its emission date, so that it draws its number
    // from cte_numero_seq before any detail row hangs on it.
    qint64 Novo(const QDate& emissao);
    // The columns the editor edits, written in one statement.
    void Grava();
    void GravaStatus(const QString& status);

private:
    tulvar::db::Connection& c_;
    QString sql_ = QString::fromLatin1(kConsultaNovoCte);
    tulvar::db::Params params_;
    QMap<QString, QVariant> linha_;
    std::optional<qint64> numero_;
};

// The columns the editor writes (every one the screen shows or sets).
const QStringList& ColunasEditorCte();

// The three lists that hang on the CT-e's number.
enum class TDetalheCte { Referenciadas, Unidades, Componentes };
// The list's rows of CT-e `numero`, in the order they were added.
tulvar::db::Result LeDetalheCte(tulvar::db::Connection& c, TDetalheCte d, qint64 numero);
void IncluiReferenciadaCte(tulvar::db::Connection& c, qint64 numero, const QString& chave);
void IncluiUnidadeCte(tulvar::db::Connection& c, qint64 numero, const QString& un, const QString& tipoMedida,
                      const tulvar::Decimal& qtd);
void IncluiComponenteCte(tulvar::db::Connection& c, qint64 numero, const QString& componente,
                         const tulvar::Decimal& valor);
void ExcluiDetalheCte(tulvar::db::Connection& c, TDetalheCte d, qint64 codigo);

// The customer's name for a typed party code; nothing when no customer has it (or it is no
// number).
std::optional<QString> NomeClienteCte(tulvar::db::Connection& c, const QString& codigo);
// The nature of the operation a CFOP gives: the first 60 characters of its description; nothing
// when the CFOP is not registered.
std::optional<QString> NaturezaCfopCte(tulvar::db::Connection& c, const QString& cfop);
// The states of `cidades` ("codigo_estado", "sigla_estado"), and the cities of one
// ("codigo_cidade", "nome_cidade").
tulvar::db::Result EstadosCte(tulvar::db::Connection& c);
tulvar::db::Result CidadesCte(tulvar::db::Connection& c, const QString& uf);

// Where a refused check sends the clerk.
enum class TCampoCte {
    Rntrc,
    ProdutoPredominante,
    DataPrevisao,
    UnidadeCarga,
    ChaveNFe,
    Remetente,
    Destinatario,
    ReducaoBc,
    Outros,
};
struct TFalhaCte {
    QString mensagem;
    TCampoCte campo;
};
// The checks before the generation, in their order; the first that fails, or nothing.
// `unidades` and `chaves`: the cargo rows and referenced keys stored for the CT-e.
std::optional<TFalhaCte> ValidarCampos(const TRegistroCte& r, int unidades, int chaves);

} // namespace cte
