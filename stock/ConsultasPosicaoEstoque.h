#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// What the nine stock reports read, without a window: the options the screen gathered, one read
// per report (main rows and, where a layout has two lists, the second one in the same read-only
// transaction), and which layout prints them.
namespace tulvar::estoque {

// The reports in the order of the screen's radio group.
enum class TRelatorioEstoque {
    Historico,
    Posicao,
    ComSemEstoque,
    MovimentoExtra,
    PontoPedido,
    EstoqueGrupo,
    ListaFornecedor,
    ListaMarca,
    HistoricoJustificativa,
};

enum class TOrdemEstoque { Codigo, Nome, Qtd };

// Report 1's summary of each product's grade rows, when exactly one of the two boxes is checked.
enum class TResumoGrade { Nenhum, Tamanho, Cor };

// The options as the screen shows them. A code is set only when its box holds one whose name is
// not "TODOS"; a group or subgroup only when its drop-down is enabled and shows one.
struct TFiltroEstoque {
    std::optional<qint64> produto, fornecedor, marca;
    std::optional<qint64> grupo, subgrupo;
    QString nomeGrupo, nomeSubgrupo; // the drop-downs' texts
    bool todosGrupos = false;
    bool tamanho = false, cor = false;
    bool semEstoque = false; // "Tipo ?" "Sem Estoque"
    bool semCusto = false;   // "Retirar o Custo?"
    bool apenasAtivos = false;
    TOrdemEstoque ordem = TOrdemEstoque::Codigo;
    QDate de, ate;

    TResumoGrade resumo() const;
};

// A report's rows: `tabela` the main rows, `tabela2` the grade rows or the master list.
struct TDadosEstoque {
    db::Result tabela;
    db::Result tabela2;
};

// The summary of one grade row as report 1 prints it: a blank, "|", the name, "-", the quantity
// in its shortest form with ",".
QString PedacoResumoGrade(const QString& nome, const Decimal& qtd);

// Reports 0 and 8: the log rows with entrada, saida and saldo computed from the old and new
// quantities (empty as 0), ordered by `lancamento`, then `data`.
db::Result LeHistoricoEstoque(db::Connection& c, qint64 produto, const QDate& de, const QDate& ate);
db::Result LeHistoricoJustificativa(db::Connection& c, const QDate& de, const QDate& ate);
// Report 1: the products with their values and, as the grade boxes say, the summary `TMP_GRADE`
// or the grade rows of the products listed.
TDadosEstoque LePosicaoEstoque(db::Connection& c, const TFiltroEstoque& f);
// Report 2, "Com Estoque" or "Sem Estoque".
db::Result LeComSemEstoque(db::Connection& c, const TFiltroEstoque& f);
// Report 3: the posted movements of the period, for the page report and the spreadsheet.
db::Result LeMovimentoExtra(db::Connection& c, const QDate& de, const QDate& ate);
// Report 4: the products at or below their reorder point, and the one supplier or brand.
TDadosEstoque LePontoPedido(db::Connection& c, const TFiltroEstoque& f);
// Report 5; the caller has checked that "TODOS?", a group or a subgroup is given.
TDadosEstoque LeEstoqueGrupo(db::Connection& c, const TFiltroEstoque& f);
// Report 6: the products by supplier and the suppliers (one, or every one).
TDadosEstoque LeListaFornecedor(db::Connection& c, std::optional<qint64> fornecedor);
// Report 7: the products with a brand and the brands (one, or every one).
TDadosEstoque LeListaMarca(db::Connection& c, std::optional<qint64> marca);

// Which layout prints a report's rows.
QString LayoutPosicao(const TFiltroEstoque& f);
QString LayoutComSemEstoque(const TFiltroEstoque& f);
QString LayoutPontoPedido(const TFiltroEstoque& f);
QString LayoutEstoqueGrupo(const TFiltroEstoque& f);

} // namespace tulvar::estoque
