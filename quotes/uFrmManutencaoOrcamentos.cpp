/*
 * Builds the screen that lists the stored quotes of a period and runs the user's work on the
 * focused one. The query result sits in Orcamentos1, modelo_ wraps it with the editing and display
 * rules, and the grid shows modelo_. A typed cell goes straight to the database through
 * GravaCelula, which then refreshes its row, while the larger actions change the quote by its
 * number and read the whole list again with Recarrega. Buttons and shortcut keys lead to the same
 * click methods. CodigoNaoEncontrado is shared between the code checks, which set it, and the
 * grid's focus handler, which reopens the refused cell and clears it.
 */
#include "quotes/uFrmManutencaoOrcamentos.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/uFrmManutencaoOrcamentos2.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/PesquisaDadosDelegado.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

// Holds no ownership. The destructor sets it back to null when it points to the window being
// destroyed.
TFrmManutencaoOrcamentos* FrmManutencaoOrcamentos = nullptr;

namespace {

// The literals hold accented Portuguese text, so they must be read as UTF-8 and not as Latin-1.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

const char* const kPesquisar = "Tecle [F6] Para Pesquisar";
const char* const kIrregular = "Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?";
const int kPagina = 200;

// The code cells: at most 9 characters, and the lookup's button and F6.
class TDelegadoCodigoOrcamento : public TDelegadoPesquisa {
public:
    using TDelegadoPesquisa::TDelegadoPesquisa;
    // The base class makes the editor, and the limit is set only if that is a QLineEdit. Nine
    // digits reach 999999999 at most, which still fits a 32-bit integer.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = TDelegadoPesquisa::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(9);
        return w;
    }
    // An edit takes one of two paths, not both: the base class stores the text only when
    // GravaTextoMudado returns false.
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (!GravaTextoMudado(editor, m, i))
            TDelegadoPesquisa::setModelData(editor, m, i);
    }
};

// This is the column half of the edit rule; the row half, lancado equal to "N", is added in
// passos.editavel. The client and seller names are left out because they are written together with
// their codes.
bool Editavel(const QString& campo) {
    static const QStringList c = {
        S("codigo_cliente"), S("codigo_vendedor"),         S("obs1"), S("obs2"), S("obs3"),
        S("obs4"),           S("qtd_dias_validade_precos")};
    return c.contains(campo);
}

// Without a focus policy a click leaves the keyboard focus in the grid, so the actions still work
// on the row the user was on. The button is owned by pai, and l only places it.
QPushButton* Botao(QWidget* pai, QLayout* l, const char* nome, const char* texto) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

} // namespace

// The order matters. The grid, the models and the total boxes must exist before the first
// Recarrega, which uses them all, and the signals are connected only after the widgets have their
// starting state.
TFrmManutencaoOrcamentos::TFrmManutencaoOrcamentos(db::Connection& conexao, int estacao, QString usuario,
                                                   QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao), usuario_(std::move(usuario)) {
    setObjectName(S("FrmManutencaoOrcamentos"));
    setWindowTitle(S("Manutenção de Orçamentos"));
    // Autoriza, the client check and the state changes all work from this copy. ProdutosClick
    // reads it again.
    parametros_ = LeParametrosManutencao(conexao_, estacao_);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    auto* acoes = new QGroupBox(S("Ações"), this);
    auto* la = new QVBoxLayout(acoes);
    auto* l1 = new QHBoxLayout;
    auto* l2 = new QHBoxLayout;
    incluir = Botao(acoes, l1, "incluir", " &Incluir - [F2] ");
    excluir = Botao(acoes, l1, "excluir", "&Excluir - [F3] ");
    cxButton1 = Botao(acoes, l1, "cxButton1", "&Alterar - [F4]");
    Pesquisar = Botao(acoes, l1, "Pesquisar", "[F6] - Pesquisar");
    Produtos = Botao(acoes, l2, "Produtos", "[F9] - Produtos");
    Pagtos = Botao(acoes, l2, "Pagtos", "[Alt + F] - Finalizar");
    Imprimir = Botao(acoes, l2, "Imprimir", "[Ctrl + I] - Imprimir");
    enviar_email = Botao(acoes, l2, "enviar_email", "[Ctrl + E] - Enviar Email");
    la->addLayout(l1);
    la->addLayout(l2);
    topo->addWidget(acoes);

    auto* periodo = new QGroupBox(S("Período"), this);
    auto* lp = new QHBoxLayout(periodo);
    auto data = [&](const char* nome, const char* rotulo) {
        auto* d = new QDateEdit(periodo);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(S("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        // The earliest date shows blank: an empty box leaves the period out.
        d->setMinimumDate(QDate(1900, 1, 1));
        // Qt shows this text in place of the minimum date. It has to be a space, since an empty
        // text would switch the feature off. Recarrega turns that same minimum date into a null
        // QDate.
        d->setSpecialValueText(S(" "));
        lp->addWidget(new QLabel(S(rotulo), periodo));
        lp->addWidget(d);
        return d;
    };
    Ini = data("Ini", "De :");
    Fim = data("Fim", "Ate:");
    topo->addWidget(periodo);

    auto* filtro = new QGroupBox(S("Filtrar"), this);
    filtro->setObjectName(S("filtro"));
    auto* lf = new QHBoxLayout(filtro);
    filtroTodos = new QRadioButton(S("Todos"), filtro);
    filtroFinalizados = new QRadioButton(S("Finalizados"), filtro);
    filtroEmAberto = new QRadioButton(S("Em Aberto"), filtro);
    for (QRadioButton* r : {filtroTodos, filtroFinalizados, filtroEmAberto}) {
        r->setFocusPolicy(Qt::NoFocus);
        lf->addWidget(r);
    }
    // Set before the toggled signals are connected further down, so this does not start a load.
    filtroTodos->setChecked(true);
    topo->addWidget(filtro);

    // Makes a read-only box that cannot take the focus; MostraTotais fills it from the focused
    // row.
    auto caixa = [&](const char* rotulo, const char* nome) {
        auto* g = new QGroupBox(S(rotulo), this);
        auto* l = new QHBoxLayout(g);
        auto* e = new QLineEdit(g);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        l->addWidget(e);
        topo->addWidget(g);
        return e;
    };
    total_vista = caixa("Total A Vista", "total_vista");
    total_prazo = caixa("Total A Prazo", "total_prazo");
    topo->addStretch();
    v->addLayout(topo);

    Orcamentos1 = new ui::ResultModel(this);
    Orcamentos1->setObjectName(S("Orcamentos1"));
    // The code delegates are set by position on columns 2 and 4 and the widths on 3 and 5, so
    // moving a column here means changing those numbers too. The rest of the code finds columns by
    // field name.
    Orcamentos1->setColumns({{S("numero"), S("Lançamento")},
                             {S("emissao"), S("Emissão")},
                             {S("codigo_cliente"), S("Código")},
                             {S("nome_cliente"), S("Cliente")},
                             {S("codigo_vendedor"), S("Código")},
                             {S("nome_vendedor"), S("Vendedor")},
                             {S("total_vista"), S("Total A Vista")},
                             {S("total_prazo"), S("Total A Prazo")},
                             {S("lancado"), S("Lançado")},
                             {S("venda"), S("Venda")},
                             {S("numero_venda"), S("Número Venda")},
                             {S("obs1"), S("Obs1")},
                             {S("obs2"), S(" ")},
                             {S("obs3"), S(" ")},
                             {S("obs4"), S(" ")},
                             {S("nome_usuario"), S("Usuário")},
                             {S("qtd_dias_validade_precos"), S("QTD Dias")},
                             {S("porcentagem_lucro"), S("% Lucro A Vista")}});
    TModeloLinhas::Passos passos;
    // Campo gives an empty text for a row that is not loaded, so such a row counts as not
    // editable, just like a booked one.
    passos.editavel = [this](int linha, const QString& campo) {
        return Editavel(campo) && Campo(linha, "lancado") == u"N";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        ui::guarded([&] { GravaCelula(linha, campo, valor); });
    };
    // Returning nothing leaves the cell to the model's own value. Only the display role is
    // changed, so an editor does not receive the formatted text.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole)
            return std::nullopt;
        if (campo == u"lancado")
            return QVariant(Campo(linha, "lancado") == u"S" ? S("Sim") : S("Não"));
        if (campo == u"total_vista" || campo == u"total_prazo" || campo == u"porcentagem_lucro") {
            // A null amount is shown as a blank cell here, while the total boxes above the grid
            // show zero for it.
            const auto d = Orcamentos1->decimal(linha, Orcamentos1->fieldIndex(campo));
            if (!d)
                return QVariant(QString());
            // " ,0.00%;- ,0.00%" for the profit.
            if (campo == u"porcentagem_lucro") {
                // The sign is taken off before rounding and put back as separate text. For
                // example, -3.456 becomes 3.456, rounds to 3.46 and shows as "- ", the number and
                // "%"; a positive 3.456 gets a single space in front instead.
                const QString t = formatDecimal(d->isNegative() ? -*d : *d, 2, Rounding::HalfUp);
                return QVariant(QString(d->isNegative() ? S("- ") : S(" ")) + t + u'%');
            }
            return QVariant(formatDecimal(*d, 2, Rounding::HalfUp));
        }
        return std::nullopt;
    };
    // The grid needs this model before the focus handler is connected below, because setModel
    // gives the view a new selection model and a connection to the earlier one would be lost.
    modelo_ = new TModeloLinhas(Orcamentos1, std::move(passos), this);
    GridOrcamentos1 = new QTableView(this);
    GridOrcamentos1->setObjectName(S("GridOrcamentos1"));
    GridOrcamentos1->setModel(modelo_);
    GridOrcamentos1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    GridOrcamentos1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridOrcamentos1->setItemDelegate(new TDelegadoLinhas(GridOrcamentos1));
    // The callback is the lookup for column 2, the client code; the next delegate does the same
    // with false for column 4, the seller code.
    GridOrcamentos1->setItemDelegateForColumn(
        2, new TDelegadoCodigoOrcamento([this] { ui::guarded([this] { PesquisaCodigo(true); }); }, nullptr,
                                        GridOrcamentos1));
    GridOrcamentos1->setItemDelegateForColumn(
        4, new TDelegadoCodigoOrcamento([this] { ui::guarded([this] { PesquisaCodigo(false); }); }, nullptr,
                                        GridOrcamentos1));
    GridOrcamentos1->verticalHeader()->hide();
    GridOrcamentos1->setColumnWidth(3, 240);
    GridOrcamentos1->setColumnWidth(5, 160);
    v->addWidget(GridOrcamentos1, 1);
    StatusBar0 = new QLabel(this);
    StatusBar0->setObjectName(S("StatusBar0"));
    v->addWidget(StatusBar0);

    // Refuses by default: when the parameters ask for a manager, the protected actions stay
    // blocked until the owner of this window sets a real check.
    AutorizacaoGerente = [] { return false; };
    ui::connectGuarded(incluir, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::incluirClick);
    ui::connectGuarded(excluir, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::excluirClick);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::cxButton1Click);
    ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::PesquisarClick);
    ui::connectGuarded(Produtos, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::ProdutosClick);
    ui::connectGuarded(Pagtos, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::PagtosClick);
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos::ImprimirClick);
    ui::connectGuarded(enviar_email, &QPushButton::clicked, this,
                       &TFrmManutencaoOrcamentos::enviar_emailClick);
    for (QDateEdit* d : {Ini, Fim})
        ui::connectGuarded(d, &QDateEdit::dateChanged, this,
                           &TFrmManutencaoOrcamentos::IniPropertiesEditValueChanged);
    for (QRadioButton* r : {filtroTodos, filtroFinalizados, filtroEmAberto})
        ui::connectGuarded(r, &QRadioButton::toggled, this, [this](bool ligado) {
            // A change of choice fires toggled twice, once for the button going off and once for
            // the one coming on. Testing ligado makes the list load once.
            if (ligado)
                IniPropertiesEditValueChanged();
        });
    // Runs on each move of the focus, by the user or by code. It updates the totals first, then
    // either sends the user back to a refused code or sets the lookup hint for the new cell.
    connect(GridOrcamentos1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                ui::guarded([&] {
                    MostraTotais();
                    const QString antes = modelo_->campo(anterior.column());
                    // A refused code: the same cell is opened again.
                    if (CodigoNaoEncontrado && (antes == u"codigo_cliente" || antes == u"codigo_vendedor")) {
                        // Cleared before the cell is reopened, because going back is itself a
                        // focus change that comes through this handler; a flag left set could
                        // bounce the focus again.
                        CodigoNaoEncontrado = false;
                        const int linha = anterior.row();
                        // The return waits for the event loop, since changing the current cell
                        // from inside its own change signal would nest one move in another.
                        // Passing this as context drops the call if the window is destroyed first.
                        QTimer::singleShot(0, this, [this, linha, antes] {
                            GridOrcamentos1->setCurrentIndex(modelo_->index(linha, modelo_->coluna(antes)));
                            GridOrcamentos1->edit(GridOrcamentos1->currentIndex());
                            StatusBar0->setText(S(kPesquisar));
                        });
                        return;
                    }
                    const QString campo = modelo_->campo(atual.column());
                    StatusBar0->setText(campo == u"codigo_cliente" || campo == u"codigo_vendedor"
                                            ? S(kPesquisar)
                                            : QString());
                });
            });
    // Installed on the application because the keys may go to a cell editor or another child
    // first. eventFilter then narrows them down to this window.
    qApp->installEventFilter(this);

    {
        // Both dates already have their signal connected, so without the blockers each setDate
        // could load the list. The single load comes just after. On 20 March the period becomes 5
        // to 20 March.
        const QSignalBlocker bi(Ini), bf(Fim);
        Ini->setDate(Clock::today().addDays(-15));
        Fim->setDate(Clock::today());
    }
    IniPropertiesEditValueChanged();
    setMinimumSize(900, 480);
}

// The application filter is removed while the object is still whole. The global pointer is cleared
// only if it points here, so another window registered in it is left alone.
TFrmManutencaoOrcamentos::~TFrmManutencaoOrcamentos() {
    ui::markClosing(this);
    qApp->removeEventFilter(this);
    if (FrmManutencaoOrcamentos == this)
        FrmManutencaoOrcamentos = nullptr;
}

// A row out of range or an unknown field gives an empty text, so callers can pass -1 from
// LinhaFocada. Trimming lets a padded "S " still compare equal to "S".
QString TFrmManutencaoOrcamentos::Campo(int linha, const char* campo) const {
    const int f = Orcamentos1->fieldIndex(QLatin1String(campo));
    return linha < 0 || f < 0 || linha >= Orcamentos1->loadedRows() ? QString()
                                                                    : Orcamentos1->text(linha, f).trimmed();
}

int TFrmManutencaoOrcamentos::LinhaFocada() const {
    const QModelIndex i = GridOrcamentos1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Gives nothing when no row has the focus. Callers take the number once and keep it through
// reloads, since a row position may point to another quote afterwards.
std::optional<qint64> TFrmManutencaoOrcamentos::OrcamentoFocado() const {
    const int l = LinhaFocada();
    if (l < 0)
        return std::nullopt;
    return Orcamentos1->integer(l, Orcamentos1->fieldIndex(S("numero")));
}

// Tested when the window is shown and not in the constructor, because EnviaEmail is a public
// member that can be set only once the object exists.
void TFrmManutencaoOrcamentos::showEvent(QShowEvent* e) {
    // The mail window is the main window's; without it the button would look as if it worked and
    // do nothing.
    ui::guarded([&] { enviar_email->setEnabled(bool(EnviaEmail)); });
    QWidget::showEvent(e);
}

void TFrmManutencaoOrcamentos::IniPropertiesEditValueChanged() {
    Recarrega();
}

void TFrmManutencaoOrcamentos::Recarrega(std::optional<qint64> numero) {
    // A box left at its minimum date becomes a null QDate, which is how an open end of the period
    // is passed to the query.
    const auto vazia = [](const QDateEdit* d) { return d->date() == d->minimumDate() ? QDate() : d->date(); };
    const FiltroOrcamentos f = filtroFinalizados->isChecked() ? FiltroOrcamentos::Finalizados
                               : filtroEmAberto->isChecked()  ? FiltroOrcamentos::EmAberto
                                                              : FiltroOrcamentos::Todos;
    // Read before the query is opened again, so the focus can return to the same column. With no
    // current cell the column is -1, and max makes it 0.
    const int coluna = std::max(0, GridOrcamentos1->currentIndex().column());
    const auto q = ConsultaOrcamentos(f, vazia(Ini), vazia(Fim));
    Orcamentos1->openCounted(conexao_, q.sql, q.ordem, q.params, kPagina);
    // Starts at the last loaded row, which stays the choice if numero is absent or not found. An
    // empty list gives -1, and then no cell is selected.
    int linha = Orcamentos1->loadedRows() - 1;
    if (numero) {
        // The quotes are in number order: the row that holds it, when listed.
        for (int r = 0; r < Orcamentos1->loadedRows(); ++r)
            if (Orcamentos1->integer(r, Orcamentos1->fieldIndex(S("numero"))) == numero) {
                linha = r;
                break;
            }
    }
    if (linha >= 0)
        GridOrcamentos1->setCurrentIndex(modelo_->index(linha, coluna));
    MostraTotais();
}

// With no focused row, or with a null amount, the boxes show zero, so they do not keep the figures
// of an earlier quote.
void TFrmManutencaoOrcamentos::MostraTotais() {
    const int l = LinhaFocada();
    auto moeda = [&](const char* c) {
        const auto d =
            l < 0 ? std::nullopt : Orcamentos1->decimal(l, Orcamentos1->fieldIndex(QLatin1String(c)));
        return formatDecimal(d.value_or(Decimal()), 2, Rounding::HalfUp);
    };
    total_vista->setText(moeda("total_vista"));
    total_prazo->setText(moeda("total_prazo"));
}

// The hint is set here as well as in the focus handler, because that handler does not run when the
// cell is already the current one. Callers pass one of the two code columns, so the lookup hint
// fits.
void TFrmManutencaoOrcamentos::EditaCelula(const char* campo) {
    const int l = LinhaFocada();
    if (l < 0)
        return;
    GridOrcamentos1->setFocus();
    GridOrcamentos1->setCurrentIndex(modelo_->index(l, modelo_->coluna(QLatin1String(campo))));
    GridOrcamentos1->edit(GridOrcamentos1->currentIndex());
    StatusBar0->setText(S(kPesquisar));
}

// The manager is asked only when senhaManutencao is on; otherwise the first half already answers
// and no callback runs.
bool TFrmManutencaoOrcamentos::Autoriza() {
    return !parametros_.senhaManutencao || AutorizacaoGerente();
}

// Writes one typed cell. The two codes go through their own checks because each also sets a name;
// an emptied number of days is passed as an empty QVariant and not as 0.
void TFrmManutencaoOrcamentos::GravaCelula(int linha, const QString& campo, const QVariant& valor) {
    const auto numero = Orcamentos1->integer(linha, Orcamentos1->fieldIndex(S("numero")));
    if (!numero)
        return;
    const QString texto = valor.toString().trimmed();
    if (campo == u"codigo_cliente")
        CodigoClienteDigitado(*numero, texto);
    else if (campo == u"codigo_vendedor")
        CodigoVendedorDigitado(*numero, texto);
    else if (campo == u"qtd_dias_validade_precos")
        GravaCampoOrcamento(conexao_, *numero, campo,
                            texto.isEmpty() ? QVariant() : QVariant(texto.toLongLong()));
    else
        GravaCampoOrcamento(conexao_, *numero, campo, valor.toString());
    // Needed after a refused code too: the checks may have cleared the code and written or cleared
    // the name, which the user did not type.
    Orcamentos1->refreshRow(linha);
}

// Code and name are written as a pair on each path, so the quote does not keep the name of one
// client beside the code of another. An emptied cell clears both without a message; a refused code
// clears both and sets the flag that reopens the cell.
void TFrmManutencaoOrcamentos::CodigoClienteDigitado(qint64 numero, const QString& texto) {
    CodigoNaoEncontrado = false;
    auto grava = [&](const QVariant& codigo, const QVariant& nome) {
        GravaCampoOrcamento(conexao_, numero, S("codigo_cliente"), codigo);
        GravaCampoOrcamento(conexao_, numero, S("nome_cliente"), nome);
    };
    if (texto.isEmpty()) {
        grava({}, {});
        return;
    }
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    // A text such as "12a" leaves ok false, so no client is read and it ends as a code not found.
    const auto k = ok ? LeClienteOrcamento(conexao_, codigo) : std::nullopt;
    if (!k) {
        grava({}, {});
        Alerta(S("Código Não Encontrado !"));
        CodigoNaoEncontrado = true;
        return;
    }
    const int linha = LinhaFocada();
    // The tests run from left to right, so the question appears only when blocking is on and the
    // client's credit or SPC status is irregular. Answering no clears the pair and sends the user
    // back to the cell.
    if (parametros_.bloquearCliente && CreditoIrregular(k->credito, k->spc) && !Pergunta(S(kIrregular))) {
        grava({}, {});
        CodigoNaoEncontrado = true;
        return;
    }
    // The row is refreshed only after this method returns, so Campo still gives the name from
    // before this change.
    grava(codigo, NomeClienteOrcamento(*k, Campo(linha, "nome_cliente")));
}

void TFrmManutencaoOrcamentos::CodigoVendedorDigitado(qint64 numero, const QString& texto) {
    CodigoNaoEncontrado = false;
    auto grava = [&](const QVariant& codigo, const QVariant& nome) {
        GravaCampoOrcamento(conexao_, numero, S("codigo_vendedor"), codigo);
        GravaCampoOrcamento(conexao_, numero, S("nome_vendedor"), nome);
    };
    if (texto.isEmpty()) {
        grava({}, {});
        return;
    }
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    const auto r =
        conexao_.exec(S("select nome from vendedores where codigo = :nCod"), {{S("nCod"), codigo}});
    // A failed conversion gives 0, so ok must be tested beside the empty result; otherwise "12a"
    // would be taken as seller 0 if there were one.
    if (!ok || r.isEmpty()) {
        grava({}, {});
        Alerta(S("Código Não Encontrado !"));
        CodigoNaoEncontrado = true;
        return;
    }
    grava(codigo, r.text(0, 0));
}

// Serves both code columns. The number is taken before the search window opens, and a quote that
// is not open is left untouched.
void TFrmManutencaoOrcamentos::PesquisaCodigo(bool cliente) {
    const auto numero = OrcamentoFocado();
    if (!numero || Campo(LinhaFocada(), "lancado") != u"N")
        return;
    AbandonaEdicao(GridOrcamentos1);
    TPesquisaDados p;
    p.setConnection(&conexao_);
    p.TabelaPesquisa.Nome = cliente ? S("clientes") : S("vendedores");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    // The titles and NumeroColunas below must keep the order and count of this list: five for
    // clients, two for sellers. The credito and spc columns are also read from the chosen row by
    // the client check.
    p.TabelaPesquisa.SelectColunas = {cliente ? S("nome, fantasia, codigo, credito, spc")
                                              : S("nome, codigo")};
    p.GridPesquisa.DescricaoColunas =
        cliente ? QStringList{S("Nome"), S("Fantasia"), S("Código"), S("Credito"), S("SPC")}
                : QStringList{S("Nome"), S("Código")};
    p.GridPesquisa.NumeroColunas = cliente ? 5 : 2;
    p.TituloPesquisa = cliente ? S("Pesquisa De Clientes") : S("Pesquisa De Vendedores");
    p.TipoPesquisa = cliente ? pdAvancada : pdSimples;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    const QString prefixo = cliente ? S("cliente") : S("vendedor");
    // Checked before anything is written, so a refused client leaves the quote as it was, unlike a
    // refused typed code, which clears the cell.
    if (cliente && !AceitaClientePesquisado(
                       parametros_.bloquearCliente ? S("S") : S("N"), r.FieldText(S("credito")).trimmed(),
                       r.FieldText(S("spc")).trimmed(), [](const QString& s) { return Pergunta(s); }))
        return;
    // The prefix builds the field names, codigo_cliente and nome_cliente or the same pair for
    // vendedor, so both cases share these two writes.
    GravaCampoOrcamento(conexao_, *numero, S("codigo_") + prefixo,
                        r.FieldText(S("codigo")).trimmed().toLongLong());
    GravaCampoOrcamento(conexao_, *numero, S("nome_") + prefixo, r.FieldText(S("nome")));
    Orcamentos1->refreshRow(LinhaFocada());
    if (cliente)
        EditaCelula("codigo_vendedor");
}

void TFrmManutencaoOrcamentos::incluirClick() {
    const qint64 n = IncluiOrcamento(conexao_, usuario_, Clock::today(), parametros_.diasValidade);
    Recarrega(n);
    EditaCelula("codigo_cliente");
}

// The two state checks come before the question, so the user is not asked to confirm a deletion
// the screen will refuse. The authorisation comes last and is requested only after a yes.
void TFrmManutencaoOrcamentos::excluirClick() {
    const auto n = OrcamentoFocado();
    if (!n) {
        GridOrcamentos1->setFocus();
        return;
    }
    const int l = LinhaFocada();
    if (Campo(l, "lancado") == u"S") {
        Alerta(S(kOrcamentoLancadoExcluir));
        return;
    }
    if (Campo(l, "venda") == u"S") {
        Alerta(S(kVendaRealizadaExcluir));
        return;
    }
    if (!Pergunta(S("Deseja Realmente Excluir Este Registro ?")) || !Autoriza())
        return;
    const TMudancaOrcamento m = ExcluiOrcamento(conexao_, *n);
    Recarrega();
    // The checks above used the row as loaded, so the outcome of the deletion itself is told here,
    // after the list has been read again.
    if (const QString msg = MensagemMudanca(m, true); !msg.isEmpty())
        Alerta(msg);
    GridOrcamentos1->setFocus();
}

// Reopens a booked quote or starts editing an open one, as the lancado value passed to
// AlteraOrcamento tells. Authorisation is asked before the sale check and the question.
void TFrmManutencaoOrcamentos::cxButton1Click() {
    const auto n = OrcamentoFocado();
    if (!n) {
        Alerta(S("Selecione um registro!"));
        return;
    }
    if (!Autoriza())
        return;
    const int l = LinhaFocada();
    if (Campo(l, "venda") == u"S") {
        Alerta(S(kVendaRealizadaAlterar));
        return;
    }
    if (!Pergunta(S("Deseja Alterar o Orçamento?")))
        return;
    const TMudancaOrcamento m = AlteraOrcamento(conexao_, *n, Campo(l, "lancado"), parametros_);
    Recarrega(*n);
    if (const QString msg = MensagemMudanca(m); !msg.isEmpty()) {
        Alerta(msg);
        return;
    }
    // The client cell opens only when the change was made; an outcome that has no message and is
    // not Feita leaves the focus on the row.
    if (m == TMudancaOrcamento::Feita)
        EditaCelula("codigo_cliente");
}

void TFrmManutencaoOrcamentos::PagtosClick() {
    const auto n = OrcamentoFocado();
    if (!n)
        return;
    // A returned value means that the quote cannot be booked yet. It carries the message, whether
    // to show it as an alert or a notice, and the cell to correct.
    if (const auto f = VerificaFinalizacaoManutencao(conexao_, *n)) {
        if (f->alerta)
            Alerta(f->mensagem);
        else
            Aviso(f->mensagem);
        // foco 0 opens no cell, 1 opens the client code and another value the seller code.
        if (f->foco)
            EditaCelula(f->foco == 1 ? "codigo_cliente" : "codigo_vendedor");
        return;
    }
    // Answering no leads to the deletion path, which keeps its own state checks, question and
    // authorisation, so nothing is deleted by this answer alone.
    if (!Pergunta(S("Confima O Orçamento ?"))) {
        excluirClick();
        return;
    }
    if (!Autoriza())
        return;
    const TMudancaOrcamento m = FinalizaOrcamentoManutencao(conexao_, *n, parametros_);
    Recarrega(*n);
    if (const QString msg = MensagemMudanca(m); !msg.isEmpty()) {
        Alerta(msg);
        return;
    }
    if (m != TMudancaOrcamento::Feita)
        return;
    // Booked: a printing failure is told and the quote stays booked.
    ui::guarded([&] { ImprimeFinalizado(*n); });
    Alerta(S("Orçamento Finalizado Com Sucesso!"));
}

void TFrmManutencaoOrcamentos::PesquisarClick() {
    TPesquisaDados p;
    p.setConnection(&conexao_);
    p.TabelaPesquisa.Nome = S("orcamentos1");
    p.TabelaPesquisa.ChavePrimaria = S("numero");
    p.TabelaPesquisa.ColunaPesquisa = S("numero");
    // Ten columns are selected, matching the ten titles and NumeroColunas below. Only numero is
    // read back from the chosen row.
    p.TabelaPesquisa.SelectColunas = {S("numero, emissao, codigo_cliente, nome_cliente, codigo_vendedor, "
                                        "nome_vendedor, nome_usuario, lancado, "
                                        "venda,numero_venda")};
    p.GridPesquisa.DescricaoColunas = {
        S("Lançamento"), S("Emissão"), S("Código Cliente"), S("Cliente"), S("Código Vendedor"),
        S("Vendedor"),   S("Usuário"), S("Lançado"),        S("Venda"),   S("Número Venda")};
    p.GridPesquisa.NumeroColunas = 10;
    p.TituloPesquisa = S("Pesquisa De Orçamentos");
    p.TipoPesquisa = pdAvancada;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    const qint64 n = p.ResultadoPesquisa().FieldText(S("numero")).trimmed().toLongLong();
    for (int r = 0; r < Orcamentos1->loadedRows(); ++r)
        if (Orcamentos1->integer(r, Orcamentos1->fieldIndex(S("numero"))) == n) {
            GridOrcamentos1->setCurrentIndex(modelo_->index(r, 0));
            break;
        }
    GridOrcamentos1->setFocus();
}

void TFrmManutencaoOrcamentos::ProdutosClick() {
    const auto n = OrcamentoFocado();
    if (!n)
        return;
    // Read again so that parameters changed since this screen opened apply to the items window,
    // and to later actions here as well.
    parametros_ = LeParametrosManutencao(conexao_, estacao_);
    const int l = LinhaFocada();
    TFrmManutencaoOrcamentos2::Orcamento o;
    o.numero = *n;
    o.lancado = Campo(l, "lancado") == u"S";
    o.nome_cliente = Campo(l, "nome_cliente");
    {
        // The block destroys the items window before the totals are worked out, so its closing is
        // over by then. Both callbacks are handed on before exec, which does not return until the
        // window closes.
        TFrmManutencaoOrcamentos2 itens(conexao_, o, parametros_, this);
        itens.AutorizacaoGerente = AutorizacaoGerente;
        itens.PesquisaProduto = PesquisaProduto;
        itens.exec();
    }
    TotalizaOrcamento(conexao_, *n);
    // Brings in the new totals and profit and puts the focus back on the same quote by its number.
    Recarrega(*n);
    GridOrcamentos1->setFocus();
}

bool TFrmManutencaoOrcamentos::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(o);
        // The filter sees the events of the whole application. Only keys for this widget or its
        // children in the same window pass, so dialogs opened over it keep their own keys. A
        // QWindow gives a null cast and is ignored.
        if (w && (w == this || isAncestorOf(w)) && w->window() == window()) {
            bool tratada = false;
            // If the action throws, tratada stays false and the key goes on to its normal
            // receiver.
            ui::guarded([&] { tratada = TeclaPressionada(static_cast<QKeyEvent*>(e)); });
            if (tratada)
                return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool TFrmManutencaoOrcamentos::TeclaPressionada(QKeyEvent* k) {
    // True when the focus is on something inside the grid and not on the grid itself, as with an
    // open cell editor.
    const bool editando = GridOrcamentos1->isAncestorOf(QApplication::focusWidget()) &&
                          QApplication::focusWidget() != GridOrcamentos1;
    // The keypad flag is removed because the comparisons below are exact. For the same reason,
    // Ctrl+Alt+F does not count as Alt+F.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) {
        switch (k->key()) {
        case Qt::Key_F2:
            incluirClick();
            return true;
        case Qt::Key_F3:
            excluirClick();
            return true;
        case Qt::Key_F6:
            // Inside a code cell, the cell's own lookup.
            if (editando)
                return false;
            PesquisarClick();
            return true;
        case Qt::Key_F9:
            ProdutosClick();
            return true;
        case Qt::Key_Escape:
            // During an edit, Escape is left to the editor, which cancels the typing; only outside
            // one does it close the window.
            if (editando)
                return false;
            close();
            return true;
        default:
            return false;
        }
    }
    if (m == Qt::AltModifier && k->key() == Qt::Key_F) {
        PagtosClick();
        return true;
    }
    if (m == Qt::ControlModifier && k->key() == Qt::Key_I) {
        Imprimir->click();
        return true;
    }
    // The caption promises the key.
    if (m == Qt::ControlModifier && k->key() == Qt::Key_E) {
        // Goes through the button and not the method, because click does nothing on a disabled
        // button. The key therefore stays without effect until EnviaEmail is set.
        enviar_email->click();
        return true;
    }
    return false;
}
