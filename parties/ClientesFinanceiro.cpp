/*
 * Builds one tab per entry of a fixed table, each with a grid and a model, and fills them for one
 * customer at a time. The position in that table ties everything together: it is the tab index,
 * the place in the model and grid lists, and the query to run. Entering the page loads the first
 * tab, and moving to another tab loads that one for the remembered customer. A tab that has not
 * been visited is not queried.
 */
#include "parties/ClientesFinanceiro.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/DelegadoMoeda.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
// `nome` becomes the model's object name and, prefixed with "Grid", the grid's; `titulo` is the
// tab's caption. Each field in `colunas` names a column the query returns, including the aliases
// `cheque` and `dia`.
struct DefinicaoSubPagina {
    const char* titulo;
    const char* nome;
    const char* sql;
    QList<ui::ResultModel::Column> colunas;
};

// The entries must stay in the order of the enum SubPagina, because they are picked by its values.
// Inserting one in the middle without changing the enum would run the wrong query for the tabs
// after it. The list is built once, on first use.
const QList<DefinicaoSubPagina>& subPaginas() {
    static const QList<DefinicaoSubPagina> d = {
        {"Contas Pagas",
         "ContasPagas",
         "select data, total from caimov1 where codigo_cliente = :nCli and estornado = 'N' order by data",
         {{"data", "Data de Recebimento"}, {"total", "Valor Recebido"}}},
        {"Contas a Pagar",
         "ContasAPagar",
         "select documento, emissao, vencimento, valor, historico from receber where codigo_cliente = :nCli "
         "and recebido = 'N' order by vencimento",
         {{"documento", "Documento"},
          {"emissao", "Emissão"},
          {"vencimento", "Vencimento"},
          {"valor", "Valor"},
          {"historico", "Historico"}}},
        {"Contas em Atraso",
         "ContasAtrasadas",
         "select documento, emissao, vencimento, valor, (vencimento - cast(:pHoje as date)) as dia from "
         "receber "
         "where codigo_cliente = :nCli and recebido = 'N' and vencimento < cast(:pHoje as date) order by "
         "vencimento",
         {{"documento", "Documento"},
          {"emissao", "Emissão"},
          {"vencimento", "Vencimento"},
          {"valor", "Valor"},
          {"dia", "Dias em Atraso"}}},
        {"Cheque Bom",
         "ChequeBom",
         "select documento, emissao, cheque_bom as cheque from vendas1 where codigo_cliente = :nCli and "
         "coalesce(cheque_bom, 0) <> 0 order by emissao",
         {{"documento", "Documento"}, {"emissao", "Emissão"}, {"cheque", "Cheque Bom"}}},
        {"Cheque Pré",
         "ChequePre",
         "select documento, emissao, cheque_pre as cheque from vendas1 where codigo_cliente = :nCli and "
         "coalesce(cheque_pre, 0) <> 0 order by emissao",
         {{"documento", "Documento"}, {"emissao", "Emissão"}, {"cheque", "Cheque Pré"}}},
        {"NFE",
         "NFE",
         "select n.emissao, n.natureza, n.valor_produtos, n.valor_nota, n.desconto, n.data_lancamento, "
         "n.recibo_nfe, n.status from nota1 n join clientes c on c.codigo = n.codigo_cliente "
         "where n.codigo_cliente = :nCli order by n.emissao",
         {{"emissao", "Emissão"},
          {"natureza", "Natureza"},
          {"valor_produtos", "Valor do Produto"},
          {"valor_nota", "Valor da Nota"},
          {"desconto", "Desconto"},
          {"data_lancamento", "Data do Lançamento"},
          {"recibo_nfe", "Recibo NFE"},
          {"status", "Status"}}},
        {"Produtos Comprados",
         "PRODUTOS_COMPRADOS",
         "select v1.emissao, v2.codigo_produto, v2.nome_produto, v2.qtd, v2.valor_un, v2.valor_total "
         "from vendas2 v2 join vendas1 v1 on v1.numero = v2.numero where v1.codigo_cliente = :nCli "
         "order by v2.codigo_produto",
         {{"codigo_produto", "Codigo"},
          {"nome_produto", "Produto"},
          {"valor_un", "Valor UN"},
          {"qtd", "QTD"},
          {"valor_total", "Valor Total"}}},
    };
    return d;
}
} // namespace

QString MoedaFinanceiroCliente(const QString& valor) {
    return TextoMoeda(valor);
}

QString SqlFinanceiroCliente(int subPagina) {
    return QString::fromUtf8(subPaginas().value(subPagina).sql);
}

TPaginaFinanceiroCliente::TPaginaFinanceiroCliente(db::Connection& conexao, QWidget* parent)
    : QWidget(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("PaginaFinanceiro"));
    auto* l = new QVBoxLayout(this);
    cxPageControl1 = new QTabWidget;
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    l->addWidget(cxPageControl1);
    for (int i = 0; i < subPaginas().size(); ++i) {
        const DefinicaoSubPagina& d = subPaginas()[i];
        // The page owns the model, while the grid gets its parent when it is added to the tabs;
        // setModel does not take ownership.
        auto* m = new ui::ResultModel(this);
        m->setObjectName(QString::fromLatin1(d.nome));
        QList<ui::ResultModel::Column> colunas;
        for (const auto& c : d.colunas)
            colunas.append({c.field, c.caption});
        m->setColumns(colunas);
        auto* g = new QTableView;
        g->setObjectName(QStringLiteral("Grid") + QString::fromLatin1(d.nome));
        g->setModel(m);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->horizontalHeader()->setStretchLastSection(true);
        // The first three pages, 0 to 2, show money in `total` or `valor`: column 1 in "Contas
        // Pagas" and column 3 in the other two. The delegate is a child of the grid because
        // setting it for a column does not pass ownership.
        if (i <= ContasAtrasadas)
            for (int col = 0; col < colunas.size(); ++col)
                if (colunas[col].field == QLatin1String("total") ||
                    colunas[col].field == QLatin1String("valor"))
                    g->setItemDelegateForColumn(col, new TDelegadoMoeda(g));
        // The signal carries no row, so a listener has to find the chosen one itself, for instance
        // through grade().
        if (i != ProdutosComprados)
            ui::connectGuarded(g, &QTableView::doubleClicked, this, [this] { Q_EMIT linhaEscolhida(); });
        // Both lists grow once per pass, so index i gives the model and grid of tab i.
        modelos_ << m;
        grades_ << g;
        cxPageControl1->addTab(g, QString::fromUtf8(d.titulo));
    }
    // Each move to a tab from 1 to 6 runs its query again, so going back to one shows current
    // data.
    ui::connectGuarded(cxPageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // "Contas Pagas" keeps what was loaded on entering the page.
        if (!entrando_ && i > ContasPagas)
            Carrega(i, cliente_);
    });
}

void TPaginaFinanceiroCliente::Entra(qint64 cliente) {
    // The customer is stored first because later tab changes load for `cliente_`.
    cliente_ = cliente;
    // setCurrentIndex emits currentChanged at once, and only if the index really changes. The flag
    // keeps the handler quiet during the move, and the explicit load below then runs exactly once,
    // whichever tab was showing.
    entrando_ = true;
    cxPageControl1->setCurrentIndex(ContasPagas);
    entrando_ = false;
    Carrega(ContasPagas, cliente);
}

void TPaginaFinanceiroCliente::Carrega(int subPagina, qint64 cliente) {
    // Remembering the customer here too makes later tab changes follow a direct call of this
    // method. `subPagina` must be one of the enum's values, since another index has no model.
    cliente_ = cliente;
    db::Params p{{QStringLiteral("nCli"), cliente}};
    // Only the overdue query contains :pHoje, so only it gets the parameter. Its comparison is
    // strict: with today at 10 March, an installment due on the 9th is listed and one due on the
    // 10th is not.
    if (subPagina == ContasAtrasadas)
        p.append({QStringLiteral("pHoje"), Clock::today()});
    modelos_.value(subPagina)->openPaged(conexao_, SqlFinanceiroCliente(subPagina), p, 200);
}
