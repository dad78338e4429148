/*
 * Runs the payment dialog of one purchase entry, with a page for payment at sight and a page for
 * installments. Edits go straight to the database through the estoque functions, and what the
 * screen shows is mostly read back from there, so entrada_ mirrors the stored row and holds no
 * pending changes. The constructor loads the parameters and the entry before building the pages,
 * which depend on both; showEvent then picks the page and the focus. Closing goes through
 * podeFechar, where estoque::FechaPagamento decides whether the dialog may go.
 */
#include "stock/uFrmEntradaProdutos3.h"

#include "catalogue/ControlesPagina.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorLinhas.h"
#include "shell/EditorValor.h"
#include "shell/ModeloLinhas.h"
#include "shell/funcoes_mensagens.h"
#include "stock/DelegadoEntradas.h"
#include "stock/PaginaBancoEntrada.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Rounds half to even at two places, so 0.125 gives 0.12 and 0.135 gives 0.14. The installment
// delegate compares new amounts with the shown text through this same function, so display and
// comparison must keep one format.
QString Dinheiro(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfEven);
}

// A total the dialog only shows.
QLineEdit* Mostrador(const char* nome) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// The installment cells: the masked due date and the amount editor.
class TDelegadoParcelas : public QStyledItemDelegate {
public:
    TDelegadoParcelas(TModeloLinhas* modelo, QObject* pai) : QStyledItemDelegate(pai), modelo_(modelo) {}
    // The editor is chosen by field name, not by column position, so reordering the columns keeps
    // the right editor on each.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& i) const override {
        if (modelo_->campo(i.column()) == u"valor")
            return new TEditorValor("editorValor", pai);
        auto* e = new QLineEdit(pai);
        e->setObjectName(S("editorVencimento"));
        // The zeros in the mask permit a digit without requiring it, so an unfinished date can
        // leave the editor; the space after the semicolon stands in the empty places.
        e->setInputMask(S("00/00/0000; "));
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        const QString texto = i.data(Qt::DisplayRole).toString();
        // TEditorValor is itself a QLineEdit, so its cast has to be tried first; the other way
        // round, amounts would be filled in as dates.
        if (auto* v = qobject_cast<TEditorValor*>(editor)) {
            v->Mostra(parseScreenDecimal(texto).value_or(Decimal(0, 2)));
            v->selectAll();
        } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // typed over from its first digit
            e->setText(texto);
            e->setCursorPosition(0);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        const QString antes = i.data(Qt::DisplayRole).toString();
        if (auto* v = qobject_cast<TEditorValor*>(editor)) {
            // The comparison is made on the formatted text: an amount that rounds to the two
            // decimals already shown counts as unchanged and is not stored.
            if (v->Conclui() && Dinheiro(v->Valor()) != antes)
                m->setData(i, QVariant::fromValue(v->Valor()));
            // Returns even when nothing was stored, because the QLineEdit cast below would also
            // match this editor and hand an amount to GravaDataCelula.
            return;
        }
        auto* e = qobject_cast<QLineEdit*>(editor);
        if (e && e->text() != antes)
            GravaDataCelula(e, m, i);
    }

private:
    // Borrowed from the dialog, which is the model's parent; the delegate belongs to the grid.
    TModeloLinhas* modelo_;
};

} // namespace

TFrmEntradaProdutos3::TFrmEntradaProdutos3(QWidget* parent, db::Connection& conexao, int estacao,
                                           qint64 numero)
    : QDialog(parent), conexao_(conexao), numero_(numero) {
    setObjectName(S("FrmEntradaProdutos3"));
    setWindowTitle(S("Entrada De Produtos - Pagto"));
    setModal(true);
    // Both reads come before montaVista, which passes entrada_.lancado to the bank page. An entry
    // that is not found throws here, so no dialog exists without its row.
    parametros_ = estoque::TParametrosPagamento::Le(conexao_, estacao);
    const auto e = estoque::TPagamentoEntrada::Le(conexao_, numero_);
    if (!e)
        throw Failure(S("Entrada não encontrada: ") + QString::number(numero_));
    entrada_ = *e;

    auto* v = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(S("PageControl1"));
    TabVista = new QWidget;
    TabVista->setObjectName(S("TabVista"));
    TabPrazo = new QWidget;
    TabPrazo->setObjectName(S("TabPrazo"));
    PageControl1->addTab(TabVista, S("A Vista"));
    PageControl1->addTab(TabPrazo, S("A Prazo"));
    v->addWidget(PageControl1);
    montaVista();
    montaPrazo();

    // Opening: a posted entry is only shown, on the page of its type.
    if (entrada_.lancado) {
        for (QLineEdit* m : std::as_const(meios))
            m->setReadOnly(true);
        possui_nota->setEnabled(false);
        descricao->setEnabled(false);
        // The tab disabled is the one that does not match the type: for "V" it is index 1, the
        // installments. The indexes follow the addTab order above.
        PageControl1->setTabEnabled(PaginaVistaDoTipo() ? 1 : 0, false);
    }
    // Adding the first item to an empty combo box makes it current and emits currentTextChanged,
    // which would run planoEscolhido and apply a plan merely by opening the dialog. The blocker
    // lasts to the end of the constructor, so setting the stored description is silent too.
    const QSignalBlocker b(descricao);
    for (const estoque::TPlanoParcelas& p : estoque::PlanosParcelas(conexao_))
        descricao->addItem(p.descricao);
    descricao->setCurrentText(entrada_.descricao);
    releiaParcelas();
    Banco->abre();
    const bool bancario = parametros_.pagamentoBancario;
    Banco->GroupBanco->setVisible(bancario);
    Banco->GridEntrad4->setVisible(bancario);
    Banco->somaValor->setVisible(bancario);
    possui_nota->setVisible(parametros_.botaoComSemNota);
    mostraEntrada();
    // Has to follow the building of both pages, since findChildren sees just the widgets that
    // exist now; cell editors opened later are not reached by this loop.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(760, bancario ? 620 : 330);
}

TFrmEntradaProdutos3::~TFrmEntradaProdutos3() {
    // Set before the child widgets are destroyed, because events they still send would reach
    // eventFilter, which tests this mark first.
    tulvar::ui::markClosing(this);
}

// Tells the page from the stored type, while PaginaVista tells which page is open now; the two
// differ once the user changes tabs on an entry not yet posted.
bool TFrmEntradaProdutos3::PaginaVistaDoTipo() const {
    return entrada_.tipo == u"V";
}

void TFrmEntradaProdutos3::montaVista() {
    auto* v = new QVBoxLayout(TabVista);
    auto* g = new QGridLayout;
    // Read by the index of MeiosPagamento, so both need the same order and length. The grid relies
    // on six means as well: troco takes row 6, right below rows 0 to 5.
    const char* legendas[] = {"Dinheiro", "Cheque-Bom", "Cheque-Pré", "Cartão", "Ticket", "Outros"};
    for (int i = 0; i < estoque::MeiosPagamento().size(); ++i) {
        const QString meio = estoque::MeiosPagamento().at(i);
        auto* m = new TEditorValor(meio.toLatin1().constData());
        meios << m;
        g->addWidget(Rotulo(S(legendas[i]), m), i, 0);
        g->addWidget(m, i, 1);
        ui::connectGuarded(m, &TEditorValor::Digitado, this,
                           [this, meio](const Decimal& valor) { meioDigitado(meio, valor); });
    }
    troco = Mostrador("troco");
    g->addWidget(new QLabel(S("Troco")), 6, 0);
    g->addWidget(troco, 6, 1);
    possui_nota = new QCheckBox(S("Possui Nota?"));
    possui_nota->setObjectName(S("possui_nota"));
    sub_total = Mostrador("sub_total");
    desconto = new TEditorValor("desconto");
    total = Mostrador("total");
    g->addWidget(possui_nota, 0, 3);
    g->addWidget(new QLabel(S("Sub-Total")), 1, 2);
    g->addWidget(sub_total, 1, 3);
    g->addWidget(Rotulo(S("Desconto"), desconto), 2, 2);
    g->addWidget(desconto, 2, 3);
    g->addWidget(new QLabel(S("Total")), 3, 2);
    g->addWidget(total, 3, 3);
    g->setColumnStretch(4, 1);
    v->addLayout(g);
    // Stores the flag at each toggle, which is why mostraEntrada blocks this signal while it sets
    // the box.
    ui::connectGuarded(possui_nota, &QCheckBox::toggled, this,
                       [this](bool marcado) { estoque::GravaPossuiNota(conexao_, numero_, marcado); });
    ui::connectGuarded(desconto, &TEditorValor::Saiu, this, &TFrmEntradaProdutos3::descontoSaiu);

    Banco = new TPaginaBancoEntrada(TabVista, conexao_, numero_, entrada_.lancado);
    v->addWidget(Banco->GroupBanco);
    v->addWidget(Banco->GridEntrad4, 1);
    v->addWidget(Banco->somaValor);
    v->addStretch(0);
}

void TFrmEntradaProdutos3::montaPrazo() {
    auto* v = new QVBoxLayout(TabPrazo);
    descricao = new QComboBox;
    descricao->setObjectName(S("descricao"));
    descricao->setEditable(true);
    descricao->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the text stays as typed; an inline completion would change it and so
    // send planoEscolhido a plan the user had not finished choosing.
    descricao->setCompleter(nullptr);
    descricao->lineEdit()->setMaxLength(250);
    v->addWidget(Rotulo(S("Parcelamento"), descricao));
    v->addWidget(descricao);
    // In an editable combo box this fires while typing as well as on a choice from the list, so
    // the slot also receives partial descriptions.
    ui::connectGuarded(descricao, &QComboBox::currentTextChanged, this,
                       &TFrmEntradaProdutos3::planoEscolhido);

    Entrad3 = new ui::ResultModel(this);
    Entrad3->setObjectName(S("Entrad3"));
    Entrad3->setColumns({{S("vencimento"), S("Vencimento")}, {S("valor"), S("Valor")}});
    TModeloLinhas::Passos passos;
    passos.editavel = [this](int, const QString&) { return !entrada_.lancado; };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        gravaParcela(linha, campo, valor);
    };
    // Replaces just the display text of the amount, showing a null one as zero. This is the text
    // the delegate later takes as the value before the edit.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole || campo != u"valor")
            return std::nullopt;
        return QVariant(Dinheiro(Entrad3->decimal(linha, Entrad3->fieldIndex(campo)).value_or(Decimal())));
    };
    modeloParcelas_ = new TModeloLinhas(Entrad3, std::move(passos), this);
    GridEntrad3 = new QTableView;
    GridEntrad3->setObjectName(S("GridEntrad3"));
    GridEntrad3->setModel(modeloParcelas_);
    GridEntrad3->setItemDelegate(new TDelegadoParcelas(modeloParcelas_, GridEntrad3));
    GridEntrad3->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntrad3->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    GridEntrad3->verticalHeader()->setDefaultSectionSize(22);
    GridEntrad3->horizontalHeader()->setStretchLastSection(true);
    GridEntrad3->setColumnWidth(0, 140);
    v->addWidget(GridEntrad3, 1);
}

// Reads the row again and refills the at-sight page. If the row can't be read, entrada_ keeps its
// last values and those are shown.
void TFrmEntradaProdutos3::mostraEntrada() {
    if (const auto e = estoque::TPagamentoEntrada::Le(conexao_, numero_))
        entrada_ = *e;
    // The order must be that of meios, which montaVista filled from MeiosPagamento; a swap here
    // would show one means' amount in another's editor.
    const Decimal* valores[] = {&entrada_.dinheiro, &entrada_.cheque_bom, &entrada_.cheque_pre,
                                &entrada_.cartao,   &entrada_.ticket,     &entrada_.outros};
    for (int i = 0; i < meios.size(); ++i)
        meios.at(i)->Mostra(*valores[i]);
    troco->setText(Dinheiro(entrada_.troco));
    sub_total->setText(Dinheiro(entrada_.sub_total));
    total->setText(Dinheiro(entrada_.total));
    desconto->Mostra(entrada_.desconto);
    // Without the blocker, setChecked would emit toggled and write the value just read back to the
    // database.
    const QSignalBlocker b(possui_nota);
    possui_nota->setChecked(entrada_.possui_nota);
}

bool TFrmEntradaProdutos3::PaginaVista() const {
    return PageControl1->currentWidget() == TabVista;
}

void TFrmEntradaProdutos3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::guarded([this] {
        PageControl1->setCurrentWidget(PaginaVistaDoTipo() ? TabVista : TabPrazo);
        if (PaginaVistaDoTipo() && !entrada_.lancado) {
            // The change is brought up to date in the database first and then read back, so the
            // page opens with the stored result. The discount check below uses this fresh
            // entrada_.
            estoque::AtualizaTroco(conexao_, numero_);
            mostraEntrada();
        }
        const bool editavel = estoque::DescontoEditavel(entrada_, parametros_);
        desconto->setReadOnly(!editavel);
        desconto->setFocusPolicy(editavel ? Qt::StrongFocus : Qt::NoFocus);
        // Focus goes to the discount when it can be edited, otherwise to the first means of
        // payment, or to the plan on the installment page.
        if (editavel && PaginaVista())
            desconto->setFocus();
        else if (PaginaVista())
            meios.first()->setFocus();
        else
            descricao->setFocus();
    });
}

void TFrmEntradaProdutos3::meioDigitado(const QString& meio, const Decimal& valor) {
    if (entrada_.lancado)
        return;
    // The whole entry is shown again rather than this one amount, so the change and totals on
    // screen come from the stored row.
    estoque::GravaMeioPagamento(conexao_, numero_, meio, valor);
    mostraEntrada();
}

void TFrmEntradaProdutos3::descontoSaiu() {
    // An unchanged discount writes nothing. This also makes a second call harmless: after
    // podeFechar has stored the value, leaving the editor finds it equal to entrada_.desconto.
    if (!estoque::DescontoEditavel(entrada_, parametros_) || desconto->Valor() == entrada_.desconto)
        return;
    try {
        estoque::GravaDesconto(conexao_, numero_, desconto->Valor(), parametros_);
    } catch (...) {
        // nothing of it was stored: the discount shown goes back to the stored one
        mostraEntrada();
        // Passed on so that the caller stops too: when podeFechar made the call, the closing check
        // is never reached.
        throw;
    }
    mostraEntrada();
}

void TFrmEntradaProdutos3::planoEscolhido(const QString& texto) {
    if (entrada_.lancado)
        return;
    // The list is read again only when AplicaPlano reports true; for other texts the installments
    // on screen stay as they are.
    if (estoque::AplicaPlano(conexao_, numero_, texto))
        releiaParcelas();
}

// Reloads the list and places the cursor on the line with key pk. With keys 11, 12 and 13, pk 12
// selects row 1; no pk, or one no longer in the list, selects row 0. An empty list leaves linha at
// -1 and no cell is selected.
void TFrmEntradaProdutos3::releiaParcelas(std::optional<qint64> pk) {
    Entrad3->setResult(estoque::Parcelas(conexao_, numero_));
    int linha = Entrad3->rowCount() > 0 ? 0 : -1;
    const int fpk = Entrad3->fieldIndex(S("pk"));
    for (int r = 0; pk && r < Entrad3->rowCount(); ++r)
        if (Entrad3->integer(r, fpk) == pk)
            linha = r;
    if (linha >= 0)
        GridEntrad3->setCurrentIndex(modeloParcelas_->index(linha, 0));
}

void TFrmEntradaProdutos3::gravaParcela(int linha, const QString& campo, const QVariant& valor) {
    const qint64 pk = Entrad3->integer(linha, Entrad3->fieldIndex(S("pk"))).value_or(0);
    if (campo == u"valor") {
        // A refusal comes back as a message, not as an exception, so the reload below still runs
        // and puts the stored amount back on screen.
        if (const auto recusa = estoque::AlteraValorParcela(conexao_, numero_, pk, valor.value<Decimal>()))
            Alerta(*recusa);
    } else {
        // A null value is passed on as no date, which is how a due date is cleared.
        estoque::GravaVencimento(conexao_, numero_, pk,
                                 valor.isNull() ? std::nullopt : std::optional<QDate>(valor.toDate()));
    }
    // read again once the editor that wrote has let go of its cell
    const int coluna = GridEntrad3->currentIndex().column();
    // The column is captured beforehand because releiaParcelas puts the cursor in column 0; qMax
    // covers the -1 of a grid without a current cell. With the dialog as context, the timer is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, ui::guard([this, pk, coluna] {
                           releiaParcelas(pk);
                           const QModelIndex i = GridEntrad3->currentIndex();
                           if (i.isValid())
                               GridEntrad3->setCurrentIndex(modeloParcelas_->index(i.row(), qMax(0, coluna)));
                       }));
}

bool TFrmEntradaProdutos3::podeFechar() {
    // A discount still being typed is stored as leaving it would.
    if (desconto->hasFocus() && !entrada_.lancado) {
        // An amount the editor can't conclude keeps the dialog open, before anything is asked of
        // FechaPagamento.
        if (!desconto->Conclui())
            return false;
        descontoSaiu();
    }
    // Judged by the page open at this moment, not by the stored type.
    const estoque::TFechamentoPagamento f =
        estoque::FechaPagamento(conexao_, numero_, PaginaVista(), parametros_.pagamentoBancario);
    switch (f.acao) {
    case estoque::TFechamentoPagamento::Acao::Recusa:
        Alerta(f.mensagem);
        return false;
    case estoque::TFechamentoPagamento::Acao::Pergunta:
        return Pergunta(f.mensagem);
    case estoque::TFechamentoPagamento::Acao::Fecha:
        break;
    }
    return true;
}

// Escape and the window's close button both arrive here in a QDialog. fecha starts false, so an
// error inside podeFechar leaves the dialog open.
void TFrmEntradaProdutos3::reject() {
    bool fecha = false;
    ui::guarded([&] { fecha = podeFechar(); });
    if (fecha)
        QDialog::reject();
}

bool TFrmEntradaProdutos3::eventFilter(QObject* o, QEvent* e) {
    if (tulvar::ui::closing(this) || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    bool tratada = false;
    ui::guarded([&] {
        auto* w = qobject_cast<QWidget*>(o);
        // The bank controls get the key first, but only while they are visible on the open page; a
        // key they take goes no further.
        if (PaginaVista() && Banco->GroupBanco->isVisible() && Banco->tecla(k)) {
            tratada = true;
            return;
        }
        // The installment list keeps Enter for its cells.
        if (w && (w == GridEntrad3 || GridEntrad3->isAncestorOf(w)))
            return;
        // Reached by keys outside the installment list; the ancestor test above also covers the
        // grid's viewport and an open cell editor.
        tratada = ui::enterMovesOn(this, k);
    });
    return tratada || QDialog::eventFilter(o, e);
}

void InstalaPagamentoEntrada() {
    // The entry screen reaches this dialog through the stored function. Without a current entry
    // number it does nothing; otherwise exec holds here until the dialog closes.
    OperacoesEntrada().Pagamentos = [](TFrmEntradaProdutos& tela) {
        const auto numero = tela.NumeroAtual();
        if (!numero)
            return;
        ui::Modal<TFrmEntradaProdutos3> d(&tela, tela.conexao(), tela.Estacao(), *numero);
        d.exec();
    };
}
