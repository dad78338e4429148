/*
 * Builds and fills a window that sums up receivables, payables, bank balances and the day's cash
 * as of one fixed date. The constructor lays out the labels, grids and read-only editors, then
 * FormCreate reads everything in one call and spreads the result over them. Later only the two
 * lists of future installments are queried again, when the number of days changes; the rest stays
 * as it was at opening. AbreAlertaContas is the way in: it supplies the date and the
 * DesativaInicio callback and places the window. closeEvent runs that callback when the box is
 * ticked, and a failure there stops the closing.
 */
#include "payables/uFrmContasPagarVencendo.h"

#include "payables/AlertaContas.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorValor.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::payables;

// The open window, or null. AbreAlertaContas hands it to MostraTela, and the destructor clears it
// so that it never points to a deleted window.
TFrmAlertaContas* FrmAlertaContas = nullptr;

namespace {

using Colunas = QList<ui::ResultModel::Column>;

QLabel* Rotulo(QWidget* pai, QLayout* l, const char* nome) {
    auto* r = new QLabel(pai);
    r->setObjectName(QString::fromLatin1(nome));
    l->addWidget(r);
    return r;
}

// Hands back two objects: the view as the return value and the model through `modelo`, both
// created with `pai` as parent. `colunas` pairs a result field with its heading. The names differ
// by a prefix: for "GridPagar" the model is "GridPagar" and the view "gradeGridPagar".
QTableView* Grade(QWidget* pai, QLayout* l, ui::ResultModel*& modelo, const char* nome,
                  const Colunas& colunas) {
    modelo = new ui::ResultModel(pai);
    modelo->setObjectName(QString::fromLatin1(nome));
    modelo->setColumns(colunas);
    auto* g = new QTableView(pai);
    g->setObjectName(QStringLiteral("grade") + QString::fromLatin1(nome));
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With sorting off, a click on a heading does not reorder the rows.
    g->setSortingEnabled(false);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(g);
    return g;
}

// The QGroupBox selector keeps the colour and the bold type off the labels and grids inside the
// box. Without `cor` no style sheet is set.
QGroupBox* Grupo(QWidget* pai, const QString& titulo, const char* cor = nullptr) {
    auto* g = new QGroupBox(titulo, pai);
    if (cor)
        g->setStyleSheet(
            QStringLiteral("QGroupBox { color: %1; font-weight: bold; }").arg(QLatin1String(cor)));
    return g;
}

// The query runs before the model is touched, so if it throws the grid keeps its earlier rows.
void Mostra(ui::ResultModel* m, db::Connection& c, const TConsultaAlerta& q) {
    m->setResult(c.exec(q.sql, q.params));
}

} // namespace

// `hoje` is kept in hoje_, so a later change of the number of days still counts from the date of
// the first read, even when the window stays open past midnight.
TFrmAlertaContas::TFrmAlertaContas(QWidget* parent, db::Connection* conexao, const QDate& hoje)
    : TJanelaCatalogo(QStringLiteral("Contas Vencendo"), parent, conexao), hoje_(hoje) {
    setObjectName(QStringLiteral("FrmAlertaContas"));
    auto* g = new QGridLayout(this);

    auto* rec = Grupo(this, QStringLiteral("CONTAS A RECEBER"), "green");
    auto* lr = new QVBoxLayout(rec);
    lblContasrecHoje = Rotulo(rec, lr, "lblContasrecHoje");
    lblTotalContasrechj = Rotulo(rec, lr, "lblTotalContasrechj");
    lblContasrecVencidas = Rotulo(rec, lr, "lblContasrecVencidas");
    lblTotalContasrecVencidas = Rotulo(rec, lr, "lblTotalContasrecVencidas");
    gradeReceber = Grade(rec, lr, GridReceber, "GridReceber",
                         {{QStringLiteral("codigo_cliente"), QStringLiteral("Cód. Cliente")},
                          {QStringLiteral("nome_cliente"), QStringLiteral("Cliente")},
                          {QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                          {QStringLiteral("atraso"), QStringLiteral("Atraso")},
                          {QStringLiteral("telefone"), QStringLiteral("Telefone")}});

    auto* pag = Grupo(this, QStringLiteral("CONTAS A PAGAR "), "red");
    auto* lg = new QVBoxLayout(pag);
    lblContasHoje = Rotulo(pag, lg, "lblContasHoje");
    lblTotalContashj = Rotulo(pag, lg, "lblTotalContashj");
    lblContasVencidas = Rotulo(pag, lg, "lblContasVencidas");
    lblTotalContasVencidas = Rotulo(pag, lg, "lblTotalContasVencidas");
    gradePagar = Grade(pag, lg, GridPagar, "GridPagar",
                       {{QStringLiteral("nome_fornecedor"), QStringLiteral("Fornecedor")},
                        {QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                        {QStringLiteral("valor"), QStringLiteral("Valor")}});

    auto* fut = Grupo(this, QStringLiteral("Lançamentos Futuros"));
    auto* lf = new QGridLayout(fut);
    auto* linhaDias = new QHBoxLayout;
    linhaDias->addWidget(new QLabel(QStringLiteral("PRÓXIMOS"), fut));
    dias_futuros = new QSpinBox(fut);
    dias_futuros->setObjectName(QStringLiteral("dias_futuros"));
    dias_futuros->setRange(0, 3650);
    // Set before FormCreate, which reads this value for the first future lists, and before the
    // signal is connected, so it starts no query of its own.
    dias_futuros->setValue(30);
    linhaDias->addWidget(dias_futuros);
    linhaDias->addWidget(new QLabel(QStringLiteral("DIAS"), fut));
    linhaDias->addStretch();
    lf->addLayout(linhaDias, 0, 0, 1, 2);
    auto* recFut = Grupo(fut, QStringLiteral("CONTAS A RECEBER"), "green");
    gradeReceberFuturo = Grade(recFut, new QVBoxLayout(recFut), GridReceberFuturo, "GridReceberFuturo",
                               {{QStringLiteral("codigo_cliente"), QStringLiteral("Cód CLiente")},
                                {QStringLiteral("nome_cliente"), QStringLiteral("Cliente")},
                                {QStringLiteral("abc"), QStringLiteral("Parcela")},
                                {QStringLiteral("vencimento"), QStringLiteral("Vencimento")}});
    auto* pagFut = Grupo(fut, QStringLiteral("CONTAS A PAGAR"), "red");
    gradePagarFuturo = Grade(pagFut, new QVBoxLayout(pagFut), GridPagarFuturo, "GridPagarFuturo",
                             {{QStringLiteral("nome_fornecedor"), QStringLiteral("Fornecedor")},
                              {QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                              {QStringLiteral("valor"), QStringLiteral("Valor")}});
    lf->addWidget(recFut, 1, 0);
    lf->addWidget(pagFut, 1, 1);

    auto* bancos = Grupo(this, QStringLiteral("Saldos Bancarios"));
    gradeBancos = Grade(bancos, new QVBoxLayout(bancos), Bancos, "Bancos",
                        {{QStringLiteral("n_conta"), QStringLiteral("Nº da Conta")},
                         {QStringLiteral("nome_conta"), QStringLiteral("Descrição")},
                         {QStringLiteral("nome_banco"), QStringLiteral("Banco")},
                         {QStringLiteral("saldo_atual"), QStringLiteral("Saldo")},
                         {QStringLiteral("limite"), QStringLiteral("Limite")},
                         {QStringLiteral("saldo_limite"), QStringLiteral("Saldo com Limite")}});

    auto* cx = Grupo(this, QStringLiteral("Caixa"));
    auto* lc = new QGridLayout(cx);
    int linha = 0;
    // Each entry carries the address of a member pointer, so the loop creates the editor and
    // stores it in the field itself.
    for (auto [campo, nome, titulo] :
         {std::tuple{&dinheiro, "dinheiro", "Dinheiro"}, std::tuple{&cheque_bom, "cheque_bom", "Cheque Bom"},
          std::tuple{&cheque_pre, "cheque_pre", "Cheque pré"}, std::tuple{&cartao, "cartao", "Cartão"},
          std::tuple{&total, "total", "Total"}}) {
        *campo = new TEditorValor(nome, cx);
        (*campo)->setReadOnly(true);
        lc->addWidget(new QLabel(QString::fromUtf8(titulo), cx), linha, 0);
        // The row advances only here, after the label has used it, so both share a row: "Dinheiro"
        // gets row 0 and "Total" row 4.
        lc->addWidget(*campo, linha++, 1);
    }

    cxCheckBox1 = new QCheckBox(QStringLiteral("Não Mostrar  mais esta Janela ao iniciar"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    VersaoImpressao = new QPushButton(QStringLiteral("Versão Para Impressão"), this);
    VersaoImpressao->setObjectName(QStringLiteral("VersaoImpressao"));
    // no printed version exists
    VersaoImpressao->setEnabled(false);

    g->addWidget(rec, 0, 0);
    g->addWidget(pag, 0, 1);
    g->addWidget(fut, 1, 0, 1, 2);
    g->addWidget(bancos, 2, 0);
    g->addWidget(cx, 2, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(cxCheckBox1);
    rodape->addStretch();
    rodape->addWidget(VersaoImpressao);
    g->addLayout(rodape, 3, 0, 1, 2);

    // FormCreate uses every label, model and editor made above, so it has to come after them. The
    // signal is connected afterwards.
    FormCreate();
    ui::connectGuarded(dias_futuros, &QSpinBox::valueChanged, this, [this] { AtualizaLancamentosFuturos(); });
    instalaTeclas();
    resize(980, 720);
}

TFrmAlertaContas::~TFrmAlertaContas() {
    ui::markClosing(this);
    // The comparison keeps one window's end from clearing the pointer to another.
    if (FrmAlertaContas == this)
        FrmAlertaContas = nullptr;
}

// Fills the whole window from a single LeAlertaContas call, so labels, lists and cash come from
// the same read.
void TFrmAlertaContas::FormCreate() {
    TAlertaLido a = LeAlertaContas(conexao(), hoje_, dias_futuros->value());
    const TRotulosAlerta l = RotulosAlerta(a.resumo);
    lblContasHoje->setText(l.contasHoje);
    lblTotalContashj->setText(l.totalContasHoje);
    lblContasVencidas->setText(l.contasVencidas);
    lblTotalContasVencidas->setText(l.totalContasVencidas);
    lblContasrecHoje->setText(l.receberHoje);
    lblTotalContasrechj->setText(l.totalReceberHoje);
    lblContasrecVencidas->setText(l.receberVencidas);
    lblTotalContasrecVencidas->setText(l.totalReceberVencidas);
    // The lists are moved out of `a`, which is why it is not const. Its `resumo` is not moved and
    // can still be read below.
    GridReceber->setResult(std::move(a.receber));
    GridPagar->setResult(std::move(a.pagar));
    GridReceberFuturo->setResult(std::move(a.receberFuturo));
    GridPagarFuturo->setResult(std::move(a.pagarFuturo));
    Bancos->setResult(std::move(a.bancos));
    // Widths depend on the contents, so this follows the setResult calls.
    // AtualizaLancamentosFuturos does not repeat it, and the columns keep their widths when the
    // days change.
    for (QTableView* g : {gradeReceber, gradePagar, gradeReceberFuturo, gradePagarFuturo, gradeBancos})
        g->resizeColumnsToContents();
    const TCaixaDia& caixa = a.resumo.caixa;
    dinheiro->Mostra(caixa.dinheiro);
    cheque_bom->Mostra(caixa.cheque_bom);
    cheque_pre->Mostra(caixa.cheque_pre);
    cartao->Mostra(caixa.cartao);
    total->Mostra(caixa.total());
}

// Runs on each valueChanged of the spin box, which by default also comes while typing: entering 45
// in an emptied field queries for 4 days and then for 45.
void TFrmAlertaContas::AtualizaLancamentosFuturos() {
    Mostra(GridReceberFuturo, conexao(), ConsultaReceberFuturas(hoje_, dias_futuros->value()));
    Mostra(GridPagarFuturo, conexao(), ConsultaPagarFuturas(hoje_, dias_futuros->value()));
}

// With the box clear or no DesativaInicio set, the test stops early and the window closes
// normally. The check for a set callback is needed because calling an empty std::function throws.
void TFrmAlertaContas::closeEvent(QCloseEvent* e) {
    // a switch the database refused keeps the window open, the box still ticked
    if (cxCheckBox1->isChecked() && DesativaInicio && !ui::guarded([this] { DesativaInicio(); })) {
        // Returning here keeps the base class from handling a close that was refused.
        e->ignore();
        return;
    }
    TJanelaCatalogo::closeEvent(e);
}

void AbreAlertaContas(TFrmMenu& menu, const QAction* item) {
    TFrmAlertaContas* f = MostraTela(
        menu, FrmAlertaContas,
        [](TFrmMenu& m) {
            // The date is taken when the window is made, not each time it is brought up.
            auto* a = new TFrmAlertaContas(nullptr, &m.Conexao(), Clock::today());
            // The callback is kept in the window and runs only at its closing, when the menu may
            // be gone. QPointer turns null in that case and the callback does nothing.
            QPointer<TFrmMenu> p = &m;
            a->DesativaInicio = [p] {
                if (!p)
                    return;
                DesativaAlertaContas(p->Conexao(), NumeroEstacao(p->nParametrosEstacao),
                                     p->RetornaEmpresaSelecionada());
                // Reopened after the write; the other way round, the main window would load the
                // row as it was before the change.
                p->ParametrosNFE.reopen();
            };
            return a;
        },
        item);
    if (!f)
        return;
    // Inside the MDI area the frame is what has to be moved and sized; moving `f` would only shift
    // it within its frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
        sub->move(0, 0);
        // as large as its lists want, within the client area
        const QSize area = sub->mdiArea() ? sub->mdiArea()->viewport()->size() : QSize(1000, 720);
        // Each side is limited on its own: a client area of 1280 by 650 gives 1000 by 650.
        sub->resize(qMin(1000, area.width()), qMin(720, area.height()));
    } else {
        f->move(0, 0);
    }
}
