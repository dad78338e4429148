#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the seven product listings read, without a window. Each is one statement, so its lines
// and their totals agree; nothing is written. Lines go in the order of their keys where the
// listing has no order of its own, so a listing reads the same every time.
namespace tulvar::estoque {

// `Pobs` of a report with a period: "Período De " + start + " Até " + end.
QString ObsPeriodo(const QDate& de, const QDate& ate);

// The price list: every product, prices 0 when empty.
struct TLinhaPreco {
    qint64 codigo = 0;
    QString nome, un;
    Decimal vista, prazo;
};
QList<TLinhaPreco> LeListaPrecos(db::Connection& c, bool porNome);

// The 80-column listing: the frame, the column lines in condensed print, each product's line
// followed by the dash line, then an empty line; no signature line.
void ImprimirListaPrecos(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                         const QList<TLinhaPreco>& linhas);

// The items of the supplier's purchase entries whose `data_atual_entrada` lies in the period:
// codigo_fornecedor, nome_fornecedor, codigo_produto, nome_produto, un, qtd, custo_un.
db::Result LeProdutosFornecedor(db::Connection& c, qint64 fornecedor, const QDate& de, const QDate& ate);

// The items of the period's outgoing NF-e not cancelled, summed per product: codigo_produto,
// nome_produto, un, qtd.
db::Result LeSaidaProdutosNota(db::Connection& c, const QDate& de, const QDate& ate);

// Each product with the tax profile of its NF-e or SAT profile (empty fields when it has none),
// by name: codigo, nome, cest, ncm, cfop, descricao_icms, descricao_pis, descricao_cofins,
// descricao_ipi, icms, pis, cofins, reducao, icms_subst, porc_subst.
enum class TPerfilFiscal { NFe, Sat };
db::Result LeTributacaoProdutos(db::Connection& c, std::optional<qint64> produto, TPerfilFiscal perfil,
                                bool apenasAtivos);

// Every lot, empty and expired ones too, by product and lot: codigo_produto, nome, lote,
// validade, qtd.
db::Result LeProdutosLote(db::Connection& c, std::optional<qint64> produto);

// The products whose stock (empty as 0) is below `limite` (0: the negative ones): codigo, nome,
// nome_marca, un, estoque_min, estoque, custo.
db::Result LeProdutosNegativos(db::Connection& c, const Decimal& limite);
// The typed quantity of "Digitar Valor" as a whole number, halves to even.
Decimal LimiteDigitado(const Decimal& qtd);

// The items of entries dated in the period whose date is after the product's last sale
// (products never sold are left out): codigo, nome, nome_marca, un, emissao, ultima_saida,
// estoque.
db::Result LeProdutosNaoVendidos(db::Connection& c, const QDate& de, const QDate& ate);

// The counts after "Total de Produtos Negativos:" ("#,00": 05) and "Total de Produtos Não
// Vendidos:" ("#.00": 5,00).
QString ContagemNegativos(int n);
QString ContagemNaoVendidos(int n);

// Every NF-e item of the period, whatever its direction or state, with its product's group
// ("SEM GRUPO" when it has none) and subgroup, restricted to a group name; by group:
// emissao, codigo_grupo, codigo_subgrupo, grupo, subgrupo, nome_subgrupo (code - name), codigo_produto,
// nome_produto, un, custo_un, estoque, custo_total (unit cost × quantity), valor_total.
db::Result LeProdutosNotaGrupo(db::Connection& c, const std::optional<QString>& grupo, const QDate& de,
                               const QDate& ate);

} // namespace tulvar::estoque
