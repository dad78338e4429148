/*
 * Shows the stock changes of a product and period and lets the clerk edit the coupon number of a
 * row. A typed coupon is not written at once: it waits in `pendente_`, shown in its cell, until
 * the current row changes, the query is run again or the window closes. `GravaCupomPendente` then
 * writes it and has the row read again. A write that fails stops the reload or the closing that
 * caused it.
 */
#include "stock/uFrmHistoricoEstoque.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/ModeloLinhas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmPesquisaComum.h"
#include "stock/HistoricoEstoque.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <iterator>

using namespace tulvar;

TFrmHistoricoEstoque* FrmHistoricoEstoque = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Rows read at a time: a screenful and some.
constexpr int kPagina = 100;

// How a cell is displayed: Texto leaves it to the underlying model, Maiusculas puts it in
// capitals, Quantidade formats it with two decimals.
enum class Mostra { Texto, Maiusculas, Quantidade };
struct TColuna {
    const char* campo;
    const char* legenda;
    int largura;
    Mostra mostra;
};
// The order here is the order in the grid, and widths are applied by position. `campo` must match
// the name of a field in the query's result.
const TColuna kColunas[] = {
    {"lancamento", "Lançamento", 98, Mostra::Texto},
    {"codigo_produto", "Código Produto", 116, Mostra::Texto},
    {"nome_produto", "Nome Produto", 237, Mostra::Maiusculas},
    {"un", "UN", 35, Mostra::Maiusculas},
    {"data", "Data", 80, Mostra::Texto},
    {"qtd_antiga", "Estoque Antigo", 116, Mostra::Quantidade},
    {"qtd_nova", "Estoque Novo", 113, Mostra::Quantidade},
    {"motivo", "Motivo", 260, Mostra::Maiusculas},
    {"nome_usuario", "Usuário", 180, Mostra::Maiusculas},
    {"cupom", "Cupom", 80, Mostra::Texto},
};

} // namespace

TFrmHistoricoEstoque::TFrmHistoricoEstoque(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(S("Histórico do Estoque"), parent, conexao) {
    setObjectName(S("FrmHistoricoEstoque"));
    auto* g = new QGridLayout(this);
    Periodo = new QGroupBox(S("Periodo de trabalho"), this);
    Periodo->setObjectName(S("Periodo"));
    auto* p = new QGridLayout(Periodo);
    produto = new TCampoCodigoNome(S("codigo"), S("nome"), Periodo);
    produto->codigo->setMaxLength(13);
    produto->setConexao(&this->conexao());
    produto->setTabela(S("produtos"), S("Pesquisa De Produtos"));
    produto->setColunaNome(S("nome"), {S("Código"), S("Nome")});
    // the captions over their boxes, which share the row as the code and name boxes do
    auto* legendas = new QHBoxLayout;
    legendas->addWidget(new QLabel(S("Código"), Periodo), 1);
    // Leaves a gap as wide as the search button plus one spacing, so that "Nome" starts over the
    // name box.
    legendas->addSpacing(produto->botao->sizeHint().width() + legendas->spacing());
    legendas->addWidget(new QLabel(S("Nome"), Periodo), 4);
    p->addLayout(legendas, 0, 0, 1, 6);
    p->addWidget(produto, 1, 0, 1, 6);
    Ini = campoData(S("Ini"));
    Fim = campoData(S("Fim"));
    Ini->setParent(Periodo);
    Fim->setParent(Periodo);
    p->addWidget(new QLabel(S("De :"), Periodo), 2, 0);
    p->addWidget(Ini, 2, 1);
    p->addWidget(new QLabel(S("Ate:"), Periodo), 2, 2);
    p->addWidget(Fim, 2, 3);
    cxButton1 = new QPushButton(S("Carregar"), Periodo);
    cxButton1->setObjectName(S("cxButton1"));
    p->addWidget(cxButton1, 2, 4);
    p->setColumnStretch(5, 1);
    g->addWidget(Periodo, 0, 0);
    montaGrade();
    g->addWidget(cxGrid1, 1, 0);
    // the dates were made before they joined the group: Enter and Tab go in the order shown
    QWidget::setTabOrder(produto->codigo, Ini);
    QWidget::setTabOrder(Ini, Fim);
    QWidget::setTabOrder(Fim, cxButton1);
    QWidget::setTabOrder(cxButton1, cxGrid1);

    PS_historico_estoque = new TPropertiesStore(this);
    PS_historico_estoque->setObjectName(S("PS_historico_estoque"));
    PS_historico_estoque->StorageName = S("PS_historico_estoque");
    // Brings back the dates that `closeEvent` stored.
    PS_historico_estoque->RestoreTexts({Ini, Fim});

    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(produto, &TCampoCodigoNome::pesquisado, this, [this] { Ini->setFocus(); });
    instalaTeclas();
    resize(1180, 560);
    setFixedSize(size());
}

TFrmHistoricoEstoque::~TFrmHistoricoEstoque() {
    ui::markClosing(this);
    if (FrmHistoricoEstoque == this)
        FrmHistoricoEstoque = nullptr;
}

void TFrmHistoricoEstoque::montaGrade() {
    Produtos = new ui::ResultModel(this);
    Produtos->setObjectName(S("Produtos"));
    QList<ui::ResultModel::Column> colunas;
    for (const TColuna& c : kColunas)
        colunas.append({S(c.campo), S(c.legenda)});
    Produtos->setColumns(colunas);
    TModeloLinhas::Passos passos;
    passos.editavel = [](int, const QString& c) { return c == u"cupom"; };
    passos.grava = [this](int linha, const QString&, const QVariant& valor) { cupomDigitado(linha, valor); };
    // Gives the display text of a cell; an empty optional means there is none of its own to give.
    // Other roles, such as the one for editing, are not touched.
    passos.apresenta = [this](int linha, const QString& c, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole)
            return std::nullopt;
        // The result still holds the old coupon until the write, so the pending one takes its
        // place: with 123 pending on row 4, that cell reads "123". A pending removal reads as
        // blank.
        if (c == u"cupom" && pendente_ && pendente_->linha == linha)
            return QVariant(pendente_->cupom ? QString::number(*pendente_->cupom) : QString());
        const int campo = Produtos->fieldIndex(c);
        if (campo < 0)
            return std::nullopt;
        for (const TColuna& k : kColunas) {
            if (c != QLatin1String(k.campo))
                continue;
            if (k.mostra == Mostra::Maiusculas)
                return QVariant(Produtos->text(linha, campo).toUpper());
            if (k.mostra == Mostra::Quantidade) {
                const auto d = Produtos->decimal(linha, campo);
                // Ties go to the even digit: 12.345 shows as 12.34. A null quantity shows blank,
                // not zero.
                return QVariant(d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString());
            }
        }
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(Produtos, std::move(passos), this);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(S("cxGrid1"));
    cxGrid1->setModel(modelo_);
    cxGrid1->setItemDelegate(new TDelegadoLinhas(cxGrid1));
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    cxGrid1->verticalHeader()->setDefaultSectionSize(22);
    for (int i = 0; i < int(std::size(kColunas)); ++i)
        cxGrid1->setColumnWidth(i, kColunas[i].largura);
    // Connected after `setModel`, because setting a model gives the view a new selection model.
    // Moving sideways within the row keeps the coupon pending.
    ui::connectGuarded(cxGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& antes) {
                           if (atual.row() != antes.row())
                               GravaCupomPendente();
                       });
}

void TFrmHistoricoEstoque::cupomDigitado(int linha, const QVariant& valor) {
    ui::guarded(this, [&] {
        // Two levels of empty: no result at all means the text is invalid, while a result without
        // `numero` is an accepted empty coupon.
        const auto cupom = estoque::LeCupom(valor.toString());
        if (!cupom) {
            Alerta(estoque::kCupomInvalido);
            // the box took the keyboard from the cell, whose editor closes next: the grid keeps it
            QTimer::singleShot(0, this, ui::guard([this] { cxGrid1->setFocus(); }, this));
            return;
        }
        const auto lancamento = Produtos->integer(linha, Produtos->fieldIndex(S("lancamento")));
        if (!lancamento)
            return;
        // There is room for one pending coupon, so another row's is written before this one takes
        // its place.
        if (pendente_ && pendente_->linha != linha)
            GravaCupomPendente();
        // The record's key is kept beside the row: the key is for the write, the row only for
        // display and refresh.
        pendente_ = Pendente{linha, *lancamento, cupom->numero};
    });
}

// Writes the waiting coupon, if there is one. Errors go on to the caller, which uses them to stop
// a reload or a close.
void TFrmHistoricoEstoque::GravaCupomPendente() {
    if (!pendente_)
        return;
    // Emptied before the write, so a coupon that fails is not tried again: the first attempt to
    // close is refused, the next one goes through.
    const Pendente p = *std::exchange(pendente_, std::nullopt);
    // The row shows what the database holds afterwards, saved or not; once the view is done with
    // the change of row that brought us here.
    const auto releia = [this, linha = p.linha] {
        QTimer::singleShot(0, this,
                           ui::guard(
                               [this, linha] {
                                   // The refresh runs later, and a new query may have shortened
                                   // the list by then: row 40 of a result that now has 10 rows is
                                   // skipped.
                                   if (linha < Produtos->rowCount())
                                       Produtos->refreshRow(linha);
                               },
                               this));
    };
    try {
        estoque::GravaCupomHistorico(conexao(), p.lancamento, p.cupom);
    } catch (...) {
        releia();
        throw;
    }
    releia();
}

void TFrmHistoricoEstoque::cxButton1Click() {
    AbreQuery();
}

// Runs the query for the product and dates on screen. The pending coupon goes first, since its row
// number belongs to the result about to be replaced and the new rows should already contain it.
void TFrmHistoricoEstoque::AbreQuery() {
    GravaCupomPendente();
    estoque::FiltroHistorico f;
    f.codigo = produto->Codigo();
    f.de = data(Ini);
    f.ate = data(Fim);
    const estoque::ConsultaHistorico q = estoque::SqlHistorico(f);
    try {
        Produtos->openCounted(conexao(), q.sql, S("lancamento"), q.params, kPagina);
    } catch (...) {
        // Rows of the former query must not remain under a filter they do not match.
        Produtos->clear();
        throw;
    }
    // the model's columns are set again on open: so are their widths
    for (int i = 0; i < int(std::size(kColunas)); ++i)
        cxGrid1->setColumnWidth(i, kColunas[i].largura);
    const int n = Produtos->rowCount();
    // Stands on the last row: with 250 rows that is index 249. An empty result selects nothing.
    // The row change fired here finds no pending coupon, as it was dealt with at the start.
    if (n > 0) {
        const QModelIndex ultima = modelo_->index(n - 1, 0);
        cxGrid1->setCurrentIndex(ultima);
        cxGrid1->scrollTo(ultima);
    }
}

void TFrmHistoricoEstoque::closeEvent(QCloseEvent* e) {
    // `guarded` gives false when the write threw; the window then stays open so the clerk sees
    // that the coupon was not saved. The dates are stored only when the window really closes.
    if (!ui::guarded([this] { GravaCupomPendente(); })) {
        e->ignore();
        return;
    }
    PS_historico_estoque->StoreTexts({Ini, Fim});
    TJanelaRelatorio::closeEvent(e);
}

void TFrmHistoricoEstoque::teclaEsc() {
    // Esc in a cell's editor leaves the cell, not the window
    const QWidget* foco = QApplication::focusWidget();
    if (foco && foco != cxGrid1 && cxGrid1->isAncestorOf(foco))
        return;
    // Goes through `closeEvent`, so Esc saves a pending coupon as the close button does.
    close();
}

// Enter in the grid or in one of its cell editors is left to the grid; for other widgets the base
// class decides.
bool TFrmHistoricoEstoque::enterAvanca(QWidget* w) const {
    // Only where Enter was typed: a Return that Carregar leaves to the rule that presses it goes up
    // through the group, which must not move the focus away first.
    return w == QApplication::focusWidget() && w != cxGrid1 && !cxGrid1->isAncestorOf(w) &&
           TJanelaRelatorio::enterAvanca(w);
}
