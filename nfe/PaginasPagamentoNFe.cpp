/*
 * Runs the payment side of the NF-e editor around the index of w.tipo: 0 is cash, 1 is
 * installments and 2 is no payment type. One tab turns a plan into the rows of nota3; the other
 * moves the cash amounts to and from the header map and has the change computed there. The
 * handlers wired by LigaPagamentoNFe keep the open tab in step with the type, whether the type or
 * the tab was changed. LancarNFe repeats the calculations before a save, checks the payment and
 * leads the user to what needs attention.
 */
#include "nfe/PaginasPagamentoNFe.h"

#include "nfe/PagamentoNFe.h"
#include "nfe/PaginasNFe.h"
#include "nfe/RecalcularNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

int Indice(const QTabWidget* t, const QString& titulo) {
    for (int i = 0; i < t->count(); ++i)
        if (t->tabText(i) == titulo)
            return i;
    return -1;
}
QString Atual(const QTabWidget* t) {
    return t->tabText(t->currentIndex());
}
// Moving to another tab makes the tab set emit currentChanged, so GuardaPaginas runs again for the
// tab now shown.
void Mostra(QTabWidget* t, const QString& titulo) {
    t->setCurrentIndex(Indice(t, titulo));
}

// The plan list refilled whenever the focus enters it.
class TFiltroPlanos : public QObject {
public:
    TFiltroPlanos(TPaginaParcelasNFe& p, QObject* pai) : QObject(pai), p_(p) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Coming back from its own list or from a box is not entering the list again: the entry
        // just chosen in the list must not be read away under it.
        if (e->type() == QEvent::FocusIn) {
            const auto razao = static_cast<QFocusEvent*>(e)->reason();
            if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason)
                ui::guarded([this] { p_.PreenchePlanos(); });
        }
        return QObject::eventFilter(o, e);
    }

private:
    TPaginaParcelasNFe& p_;
};
} // namespace

TPaginaParcelasNFe::TPaginaParcelasNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    // The plan and its installments on the left, "Recalcular" beside them.
    auto* lados = new QHBoxLayout(pagina);
    auto* l = new QVBoxLayout;
    lados->addLayout(l, 1);
    auto* topo = new QGridLayout;
    lista_parcelas = new QComboBox(pagina);
    lista_parcelas->setObjectName(S("lista_parcelas"));
    lista_parcelas->setEditable(true);
    lista_parcelas->setInsertPolicy(QComboBox::NoInsert);
    lista_parcelas->setMinimumWidth(240);
    auto* rotulo = new QLabel(S("Parcelamento"), pagina);
    rotulo->setBuddy(lista_parcelas);
    topo->addWidget(rotulo, 0, 0);
    topo->addWidget(lista_parcelas, 1, 0);
    topo->setColumnStretch(1, 1);
    l->addLayout(topo);
    GridParcelas = new QTableView(pagina);
    GridParcelas->setObjectName(S("GridParcelas"));
    GridParcelas->setModel(&janela.Registro().nota3);
    GridParcelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    janela.Registro().nota3.setColumns({{S("vencimento"), S("Vencimento")}, {S("valor"), S("Valor")}});
    l->addWidget(GridParcelas, 1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(janela.GrupoRecalcular);
    direita->addStretch();
    lados->addLayout(direita);

    // The list keeps upper case as it is typed.
    ui::connectGuarded(lista_parcelas->lineEdit(), &QLineEdit::textEdited, pagina, [this](const QString& t) {
        // setText does not emit textEdited, so this does not call itself again. It does move the
        // cursor to the end, so the position is put back for typing in the middle of a word.
        if (t != t.toUpper()) {
            const int pos = lista_parcelas->lineEdit()->cursorPosition();
            lista_parcelas->lineEdit()->setText(t.toUpper());
            lista_parcelas->lineEdit()->setCursorPosition(pos);
        }
    });
    // activated comes only from the user's choice, so code can refill the list or set its text
    // without making the installments again.
    ui::connectGuarded(lista_parcelas, &QComboBox::activated, pagina, [this] { lista_parcelasChange(); });
    ui::connectGuarded(GridParcelas, &QTableView::clicked, pagina, [this] { GridParcelasClick(); });
    // The filter is a child of the list and goes away with it. It watches the line edit too, since
    // an editable combo box has two objects that can receive the focus event.
    auto* filtro = new TFiltroPlanos(*this, lista_parcelas);
    lista_parcelas->installEventFilter(filtro);
    lista_parcelas->lineEdit()->installEventFilter(filtro);
}

QWidget* TPaginaParcelasNFe::Foco() const {
    return lista_parcelas;
}

// Clearing the list also clears its edit text, and the first item added to an empty list becomes
// the current one. So the typed text is saved first, the selection dropped after the fill and the
// text put back last, with the list's signals blocked throughout.
void TPaginaParcelasNFe::PreenchePlanos() {
    const QString texto = lista_parcelas->currentText();
    const QSignalBlocker b(lista_parcelas);
    lista_parcelas->clear();
    for (const QString& p : nfe::PlanosParcelamento(janela_.Registro().Conexao()))
        lista_parcelas->addItem(p.toUpper());
    lista_parcelas->setCurrentIndex(-1);
    lista_parcelas->setEditText(texto);
}

void TPaginaParcelasNFe::Mostra() {
    GridParcelas->resizeColumnsToContents();
}

void TPaginaParcelasNFe::DefineEdicao(bool edicao) {
    lista_parcelas->setEnabled(edicao);
}

// Nothing is stored until the value, the plan and the issue date have all passed; each early
// return leaves the present installments as they are. LeCampos comes first because value and date
// are read from the header, not from the screen.
void TPaginaParcelasNFe::lista_parcelasChange() {
    if (!janela_.Edicao())
        return;
    janela_.LeCampos();
    auto& r = janela_.Registro();
    const Decimal valor = r.Cabecalho().value(S("valor_nota")).value<Decimal>();
    if (valor.isZero()) {
        Alerta(S("Nota Sem Valor !"));
        return;
    }
    const QString texto = lista_parcelas->currentText();
    // The box is editable, so the text may be half a plan name. The match ignores case but needs
    // the whole text, and without one the method ends with no alert.
    if (lista_parcelas->findText(texto, Qt::MatchFixedString) < 0)
        return;
    const auto dias = nfe::DiasDoPlano(r.Conexao(), texto);
    if (!dias) {
        Alerta(S("Tipo Parcelamento Não Selecionado !"));
        return;
    }
    const QDate emissao = r.Cabecalho().value(S("emissao")).toDate();
    if (!emissao.isValid()) {
        Alerta(S("Informe a Data Emissão antes de escolher o parcelamento."));
        janela_.emissao->setFocus();
        return;
    }
    nfe::GravaParcelas(r, nfe::CalculaParcelas(valor, emissao, *dias));
    janela_.AtualizaSQL();
    GridParcelas->setCurrentIndex(r.nota3.index(0, 0));
    Mostra();
}

void TPaginaParcelasNFe::GridParcelasClick() {
    const QModelIndex i = GridParcelas->currentIndex();
    auto& m = janela_.Registro().nota3;
    if (!i.isValid())
        return;
    // A row without a pk fills nothing. A missing due date or value still goes through, as an
    // invalid date or a default Decimal.
    const auto pk = m.integer(i.row(), m.fieldIndex(S("pk")));
    if (!pk)
        return;
    janela_.GrupoRecalcular->Preenche(*pk, m.date(i.row(), m.fieldIndex(S("vencimento"))).value_or(QDate()),
                                      m.decimal(i.row(), m.fieldIndex(S("valor"))).value_or(Decimal()));
}

TPaginaAVistaNFe::TPaginaAVistaNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    struct Linha {
        const char* legenda;
        const char* coluna;
    };
    static const Linha kMeios[] = {{"Dinheiro", "dinheiro"},     {"Cheque Bom", "cheque_bom"},
                                   {"Cheque Pré", "cheque_pre"}, {"Cartão", "cartao"},
                                   {"Ticket", "ticket"},         {"Outros", "outros"}};
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    for (const Linha& m : kMeios) {
        // The column name is also the editor's objectName, which Meio, Mostra and Le use as the
        // key into the header. Renaming an editor would make them read and write another entry.
        auto* e = new TEditorValor(m.coluna, pagina);
        e->setAlignment(Qt::AlignRight);
        auto* r = new QLabel(QString::fromUtf8(m.legenda), pagina);
        r->setBuddy(e);
        grade->addWidget(r, linha, 0);
        grade->addWidget(e, linha, 1);
        ui::connectGuarded(e, &TEditorValor::Saiu, pagina, [this] { dinheiroExit(); });
        meios_ << e;
        ++linha;
    }
    troco = new TEditorValor("troco", pagina);
    // The change can be negative, which Mostra labels as a debit: -5.00 appears under "Débito" and
    // 5.00 under "Troco". The box therefore needs the sign, and as a computed value it takes
    // neither typing nor focus.
    TLimitesValor limites;
    limites.comSinal = true;
    troco->DefineLimites(limites);
    troco->setReadOnly(true);
    troco->setFocusPolicy(Qt::NoFocus);
    troco->setAlignment(Qt::AlignRight);
    lblTroco = new QLabel(S("Troco"), pagina);
    lblTroco->setObjectName(S("lblTroco"));
    // linha is now past the last means: the six take rows 0 to 5, the change row 6, and the empty
    // row 7 takes the spare height.
    grade->addWidget(lblTroco, linha, 0);
    grade->addWidget(troco, linha, 1);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(linha + 1, 1);
}

TEditorValor* TPaginaAVistaNFe::Meio(const QString& coluna) const {
    for (TEditorValor* e : meios_)
        if (e->objectName() == coluna)
            return e;
    return nullptr;
}

QWidget* TPaginaAVistaNFe::Foco() const {
    return meios_.first();
}

void TPaginaAVistaNFe::Mostra() {
    const auto& cab = janela_.Registro().Cabecalho();
    for (TEditorValor* e : meios_)
        e->Mostra(cab.value(e->objectName()).value<Decimal>());
    const Decimal t = cab.value(S("troco")).value<Decimal>();
    troco->Mostra(t);
    lblTroco->setText(t.isNegative() ? S("Débito") : S("Troco"));
}

void TPaginaAVistaNFe::Le() {
    auto& cab = janela_.Registro().Cabecalho();
    for (TEditorValor* e : meios_)
        cab.insert(e->objectName(), QVariant::fromValue(e->Valor()));
}

void TPaginaAVistaNFe::DefineEdicao(bool edicao) {
    for (TEditorValor* e : meios_)
        e->setReadOnly(!edicao);
}

// Runs when a means editor is left, when GuardaPaginas accepts the tab and before the save check.
// The order matters: Le puts the typed amounts in the header, CalculaTroco works on that header
// and Mostra brings the result back to the screen. Outside editing, or with no note number,
// nothing changes.
void TPaginaAVistaNFe::dinheiroExit() {
    if (!janela_.Edicao() || !janela_.Registro().Numero())
        return;
    auto& cab = janela_.Registro().Cabecalho();
    Le();
    cab.insert(S("tipo"), QString::number(janela_.tipo->currentIndex()));
    nfe::CalculaTroco(cab);
    Mostra();
}

namespace {
// Every change of the lower tab, in both modes, after the window's own recomputation: a payment
// tab that does not fit the payment type is left with its alert; one that fits takes the focus.
void GuardaPaginas(TFrmEmitirNFE& w) {
    const QString aba = Atual(w.paginas);
    const int tipo = w.tipo->currentIndex();
    if (aba == u"Parcelas") {
        if (tipo == 0) {
            Mostra(w.paginas, S("A Vista"));
            Alerta(S("Nota A Vista !"));
        } else if (tipo == 2) {
            Mostra(w.paginas, S("Produtos"));
            Alerta(S("Nota Sem Tipo De Pagto !"));
        } else {
            w.PaginaParcelas->PreenchePlanos();
            w.PaginaParcelas->lista_parcelas->setFocus();
        }
    } else if (aba == u"A Vista") {
        if (tipo == 1) {
            Mostra(w.paginas, S("Parcelas"));
            Alerta(S("Nota A Prazo !"));
            w.PaginaParcelas->lista_parcelas->setFocus();
        } else if (tipo == 2) {
            Mostra(w.paginas, S("Produtos"));
            Alerta(S("Nota Sem Tipo De Pagto !"));
        } else {
            w.PaginaAVista->dinheiroExit();
            w.PaginaAVista->Foco()->setFocus();
        }
    }
}

// Choosing type 0 or 2 deletes the installments and empties the plan text, so going back to 1
// means choosing a plan again.
void tipoPropertiesChange(TFrmEmitirNFE& w) {
    if (!w.Edicao() || !w.Registro().Numero())
        return;
    const int tipo = w.tipo->currentIndex();
    w.Registro().Cabecalho().insert(S("tipo"), QString::number(tipo));
    if (tipo == 0 || tipo == 2) {
        nfe::ApagaParcelas(w.Registro());
        nfe::AtualizaParcelas(w.Registro());
        w.PaginaParcelas->lista_parcelas->setEditText(QString());
    }
    // The type has already changed, so the tab opened here passes GuardaPaginas. For example, type
    // 1 on "A Vista" opens "Parcelas", where the guard refills the plans and focuses the list;
    // type 2 opens "Valores", which the guard leaves alone.
    const QString aba = Atual(w.paginas);
    if (tipo == 0 && aba == u"Parcelas")
        Mostra(w.paginas, S("A Vista"));
    else if (tipo == 1 && aba == u"A Vista")
        Mostra(w.paginas, S("Parcelas"));
    else if (tipo == 2 && (aba == u"Parcelas" || aba == u"A Vista"))
        Mostra(w.paginas, S("Valores"));
}
} // namespace

void LigaPagamentoNFe(TFrmEmitirNFE& w) {
    ui::connectGuarded(w.tipo, &QComboBox::activated, &w, [&w] { tipoPropertiesChange(w); });
    // Qt calls slots in the order they were connected, so the window has to connect its own
    // currentChanged work before this for the guard to run after it.
    ui::connectGuarded(w.paginas, &QTabWidget::currentChanged, &w, [&w] { GuardaPaginas(w); });
}

// The totals and then the change are computed first, so the check judges current figures. An empty
// result from ConferePagamento means the payment fits; otherwise the alert is shown and destino
// decides which tab and field to open.
bool LancarNFe(TFrmEmitirNFE& w) {
    w.RecalculaTotais();
    w.PaginaAVista->dinheiroExit();
    const auto f = nfe::ConferePagamento(w.Registro());
    if (!f)
        return true;
    Alerta(f->mensagem);
    switch (f->destino) {
    case nfe::TDestinoPagamento::Cliente:
        w.codigo_cliente->setFocus();
        break;
    case nfe::TDestinoPagamento::Produtos: {
        Mostra(w.paginas, S("Produtos"));
        auto* g = w.PaginaProdutos->GridProdutos;
        g->setFocus();
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(0, 0));
        break;
    }
    case nfe::TDestinoPagamento::AVista:
        Mostra(w.paginas, S("A Vista"));
        w.PaginaAVista->Foco()->setFocus();
        break;
    case nfe::TDestinoPagamento::Parcelas:
        Mostra(w.paginas, S("Parcelas"));
        w.PaginaParcelas->lista_parcelas->setFocus();
        break;
    case nfe::TDestinoPagamento::Nenhum:
        break;
    }
    return false;
}
