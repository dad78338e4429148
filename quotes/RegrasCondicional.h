#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/TabelasCondicional.h"

#include <QString>

#include <optional>

// The consignment's rules without a window: the customer with the address the header shows, the
// unit price a product takes, the lines of the work table, the totals and the checks of the
// finish.

namespace tulvar::quotes {

struct TClienteCondicional {
    qint64 codigo = 0;
    QString nome, credito, spc, endereco, bairro, cidade, estado, cep, numero;
};
std::optional<TClienteCondicional> LeClienteCondicional(db::Connection& c, qint64 codigo);
// "Rua X, Nº 12 - Bairro: Centro": the number and the district only when the record has them.
QString EnderecoCliente(const TClienteCondicional& k);

// The price of a product as a line takes it: with credit prices shown, the cash price and the
// credit price; otherwise only the unit price, the credit one under `PRECO_V_P` "P", and the line's
// credit price stays as it was (no value here).
struct TPrecoLinha {
    Decimal valor_un;
    std::optional<Decimal> valor_un_prazo;
};
TPrecoLinha PrecoProduto(bool mostrarPrazo, const QString& precoVP, const std::optional<Decimal>& vista,
                         const std::optional<Decimal>& prazo);

// The product as a typed code or the lookup finds it.
struct TProdutoCondicional {
    qint64 codigo = 0;
    QString nome, un, aliquota;
    std::optional<Decimal> custo, preco_vista, preco_prazo, estoque;
};
std::optional<TProdutoCondicional> LeProdutoCondicional(db::Connection& c, qint64 codigo);
// The product's whole stock; an empty one, or none for an unknown product, counts as 0.
Decimal EstoqueProduto(db::Connection& c, std::optional<qint64> codigo);

// One line of the work table.
struct TLinhaCondicional {
    qint64 pk = 0;
    std::optional<qint64> codigo_produto;
    QString nome_produto, un, aliquota;
    std::optional<Decimal> valor_un, valor_un_prazo, qtd, valor_total, valor_total_prazo, custo_un;
};
std::optional<TLinhaCondicional> LeLinhaCondicional(db::Connection& c, const TTabelasCondicional& t,
                                                    qint64 pk);
void GravaLinhaCondicional(db::Connection& c, const TTabelasCondicional& t, const TLinhaCondicional& l);
// The same on a line of a stored consignment (`condicional2`), as the maintenance edits it.
std::optional<TLinhaCondicional> LeLinhaCondicional2(db::Connection& c, qint64 pk);
void GravaLinhaCondicional2(db::Connection& c, const TLinhaCondicional& l);
// A new line of quantity 0; its key.
qint64 IncluiLinhaCondicional(db::Connection& c, const TTabelasCondicional& t);
void ExcluiLinhaCondicional(db::Connection& c, const TTabelasCondicional& t, qint64 pk);
// The lines without a product are dropped at the finish.
void ExcluiLinhasSemProduto(db::Connection& c, const TTabelasCondicional& t);
int ContaLinhasCondicional(db::Connection& c, const TTabelasCondicional& t);

// The line's totals by the station's rounding mode: a mode other than "A" or "T" leaves them as
// they were. The credit total only when asked for.
void TotalizaLinha(TLinhaCondicional& l, const QString& modo, bool comPrazo);

struct TTotaisCondicional {
    Decimal total, total_prazo;
};
TTotaisCondicional TotalizaCondicional(db::Connection& c, const TTabelasCondicional& t);

// The checks of the finish, in order; the message that stops it, with the field that gets the
// cursor, or nothing when the consignment may be confirmed.
enum class CampoFinalizacao { Nenhum, Cliente, Vendedor };
struct TRecusaFinalizacao {
    QString mensagem;
    CampoFinalizacao campo = CampoFinalizacao::Nenhum;
};
std::optional<TRecusaFinalizacao> ConfereFinalizacao(const QString& codigoCliente,
                                                     const QString& codigoVendedor, int linhas,
                                                     const Decimal& total);

} // namespace tulvar::quotes
