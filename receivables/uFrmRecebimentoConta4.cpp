/*
 * Shows one sale read-only. The constructor builds the widgets in Monta, loads the sale into
 * compra_ with LeCompraCliente and then copies it to the screen in Mostra, which needs both steps
 * done. Header values go into read-only line edits as formatted text, while the item and
 * installment results are handed to two ResultModel objects behind the grids. Nothing is loaded
 * after construction, so another sale needs a new dialog.
 */
#include "receivables/uFrmRecebimentoConta4.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/Aparencia.h"
#include "shell/funcoes_entrada.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

QLineEdit* Leitura(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

// The view does not own its model: both models are children of the dialog and are deleted with it.
QTableView* Grade(QWidget* pai, const char* nome, ui::ResultModel* modelo) {
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Half-even rounding settles ties on the even cent: 2.345 rounds to 2.34 and 2.355 to 2.36.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

} // namespace

TFrmRecebimentoConta4::TFrmRecebimentoConta4(db::Connection& conexao, const std::optional<qint64>& documento,
                                             const QString& skin, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmRecebimentoConta4"));
    // Without a document number the title ends after the words.
    setWindowTitle(QStringLiteral("Venda Número") + QStringLiteral(" ") +
                   (documento ? QString::number(*documento) : QString()));
    Monta();
    compra_ = receivables::LeCompraCliente(conexao, documento);
    Mostra();
    // An empty skin name is passed on as NENHUMA. Called after Monta so that the pages exist.
    AplicaAparenciaPaginas(this, skin.isEmpty() ? QStringLiteral("NENHUMA") : skin);
    resize(760, 480);
}

TFrmRecebimentoConta4::~TFrmRecebimentoConta4() {
    tulvar::ui::markClosing(this);
}

void TFrmRecebimentoConta4::Monta() {
    auto* v = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    // e is a reference to the member pointer, so each call creates the field and stores it in the
    // dialog. Label and field get a row each, which puts the label above its field.
    const auto campo = [&](const QString& rotulo, QLineEdit*& e, const char* nome) {
        auto* f = new QFormLayout;
        e = Leitura(this, nome);
        f->addRow(new QLabel(rotulo, this));
        f->addRow(e);
        cab->addLayout(f);
    };
    campo(QStringLiteral("Emissão"), emissao, "emissao");
    campo(QStringLiteral("Sub-Total"), sub_total, "sub_total");
    campo(QStringLiteral("Desconto"), desconto, "desconto");
    campo(QStringLiteral("Total"), total, "total");
    campo(QStringLiteral("Código"), codigo_vendedor, "codigo_vendedor");
    campo(QStringLiteral("Vendedor"), nome_vendedor, "nome_vendedor");
    v->addLayout(cab);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    itens_ = new ui::ResultModel(this);
    itens_->setColumns({{QStringLiteral("codigo_produto"), QStringLiteral("Código")},
                        {QStringLiteral("nome_produto"), QStringLiteral("Produto")},
                        {QStringLiteral("un"), QStringLiteral("UN")},
                        {QStringLiteral("valor_un"), QStringLiteral("Valor UN")},
                        {QStringLiteral("qtd"), QStringLiteral("QTD")},
                        {QStringLiteral("valor_total"), QStringLiteral("Valor Total")}});
    GridProdutos = Grade(Paginas, "GridProdutos", itens_);
    Paginas->addTab(GridProdutos, QStringLiteral("Produtos"));
    auto* parcelamento = new QWidget(Paginas);
    auto* pv = new QVBoxLayout(parcelamento);
    descricao = Leitura(parcelamento, "descricao");
    pv->addWidget(descricao);
    parcelas_ = new ui::ResultModel(this);
    parcelas_->setColumns({{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                           {QStringLiteral("valor"), QStringLiteral("Valor")}});
    GridParcelas = Grade(parcelamento, "GridParcelas", parcelas_);
    pv->addWidget(GridParcelas);
    Paginas->addTab(parcelamento, QStringLiteral("Parcelamento"));
    v->addWidget(Paginas, 1);

    InformacoesCadastro = new QGroupBox(QStringLiteral("Informações Cadastro de Produtos"), this);
    InformacoesCadastro->setObjectName(QStringLiteral("InformacoesCadastro"));
    auto* g = new QHBoxLayout(InformacoesCadastro);
    g->addWidget(new QLabel(QStringLiteral("Total Á Vista"), InformacoesCadastro));
    total_vista = Leitura(InformacoesCadastro, "total_vista");
    g->addWidget(total_vista);
    g->addWidget(new QLabel(QStringLiteral("Total Á Prazo"), InformacoesCadastro));
    total_prazo = Leitura(InformacoesCadastro, "total_prazo");
    g->addWidget(total_prazo);
    v->addWidget(InformacoesCadastro);
    // findChildren searches all levels, so the fields in the tab page and the group box are
    // included. It must stay after the last Leitura call, or later fields would miss the Enter
    // handling.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
}

void TFrmRecebimentoConta4::Mostra() {
    const db::Result& venda = compra_.venda;
    // With no sale row the header fields stay blank; the grids and the two totals are still filled
    // from compra_.
    if (!venda.isEmpty()) {
        // A sale without an issue date shows an empty field.
        const auto data = venda.date(0, QStringLiteral("emissao"));
        emissao->setText(data ? formatDate(*data) : QString());
        sub_total->setText(Dinheiro(venda.decimalOr(0, QStringLiteral("sub_total"))));
        desconto->setText(Dinheiro(venda.decimalOr(0, QStringLiteral("desconto"))));
        total->setText(Dinheiro(venda.decimalOr(0, QStringLiteral("total"))));
        codigo_vendedor->setText(venda.text(0, QStringLiteral("codigo_vendedor")));
        nome_vendedor->setText(venda.text(0, QStringLiteral("nome_vendedor")));
        descricao->setText(venda.text(0, QStringLiteral("descricao")));
    }
    // Moved, not copied: compra_ must not be relied on for items or installments afterwards, so
    // Mostra is good for one call per dialog.
    itens_->setResult(std::move(compra_.itens));
    parcelas_->setResult(std::move(compra_.parcelas));
    total_vista->setText(Dinheiro(compra_.total_vista));
    total_prazo->setText(Dinheiro(compra_.total_prazo));
}

// EnterProximoControle gets the event first; the dialog's own filter runs only when it returns
// false.
bool TFrmRecebimentoConta4::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false,
                         [&] { return EnterProximoControle(this, e) || QDialog::eventFilter(o, e); });
}
