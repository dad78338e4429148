/*
 * Takes back goods a customer holds on consignment. A customer code, typed or searched, loads the
 * customer's lines into the grid, where just the quantity to return can be edited. Those
 * quantities live in digitadas_, keyed by the line's pk, and nothing reaches the database until
 * the return button hands them to DevolveCondicional. After that the closed lines are shown and a
 * slip is offered. cliente_ is set only while a customer that was found is on screen, and loading,
 * returning and printing depend on it.
 */
#include "quotes/uFrmDevolucaoCondicional1.h"

#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/LinhaVenda.h"
#include "quotes/DevolucaoCondicional.h"
#include "quotes/ImpressaoDevolucaoCondicional.h"
#include "quotes/ManutencaoCondicional.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmDevolucaoCondicional1* FrmDevolucaoCondicional1 = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// "0.00;- 0.00": two decimals, no thousands, a blank after the minus.
QString Formato(const std::optional<Decimal>& d) {
    if (!d)
        return QString();
    const QString t = d->abs().rounded(2, Rounding::HalfEven).toString().replace(u'.', u',');
    return d->isNegative() && !d->rounded(2, Rounding::HalfEven).isZero() ? S("- ") + t : t;
}

} // namespace

TFrmDevolucaoCondicional1::TFrmDevolucaoCondicional1(db::Connection& c, const QString& estacao,
                                                     QWidget* parent)
    : QWidget(parent), c_(c) {
    // Checked before any widget is made: an empty or non-numeric station throws, since the slip's
    // data is later read by this number.
    bool ok = false;
    estacao_ = estacao.trimmed().toInt(&ok);
    if (!ok)
        throw Failure(S("O número da estação não é um número inteiro: ") + estacao);
    setObjectName(QStringLiteral("FrmDevolucaoCondicional1"));
    setWindowTitle(S("Devolução de Condicional"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(S("Código"), this));
    codigo_cliente = new QLineEdit(this);
    codigo_cliente->setObjectName(QStringLiteral("codigo_cliente"));
    codigo_cliente->setMaxLength(9);
    codigo_cliente->setFixedWidth(100);
    codigo_cliente->setToolTip(S("[F6] - Pesquisar Código"));
    topo->addWidget(codigo_cliente);
    codigo_clienteBotao = new QPushButton(QStringLiteral("..."), this);
    codigo_clienteBotao->setObjectName(QStringLiteral("codigo_clienteBotao"));
    codigo_clienteBotao->setToolTip(S("[F6] - Pesquisar Código"));
    codigo_clienteBotao->setFocusPolicy(Qt::NoFocus);
    codigo_clienteBotao->setFixedWidth(28);
    topo->addWidget(codigo_clienteBotao);
    topo->addWidget(new QLabel(S("Cliente"), this));
    nome_cliente = new QLineEdit(this);
    nome_cliente->setObjectName(QStringLiteral("nome_cliente"));
    nome_cliente->setReadOnly(true);
    nome_cliente->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(nome_cliente, 1);
    Finalizar = new QPushButton(S("Devolver"), this);
    Finalizar->setObjectName(QStringLiteral("Finalizar"));
    Finalizar->setAutoDefault(false);
    Finalizar->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(Finalizar);
    v->addLayout(topo);

    Condicional2 = new ui::ResultModel(this);
    Condicional2->setObjectName(QStringLiteral("Condicional2"));
    // The field names are those of condicional2 and are looked up by name throughout. The order
    // matters as well: the stretched section further down is given by its position.
    Condicional2->setColumns({{QStringLiteral("codigo_produto"), S("Código")},
                              {QStringLiteral("nome_produto"), S("Produto")},
                              {QStringLiteral("un"), S("UN")},
                              {QStringLiteral("valor_un"), S("Valor UN")},
                              {QStringLiteral("qtd"), S("QTD")},
                              {QStringLiteral("valor_total"), S("Valot Total")},
                              {QStringLiteral("qtd_devolvida"), S("QTD Devolver")},
                              {QStringLiteral("data_devolucao"), S("Data Devolução")}});
    TModeloLinhas::Passos passos;
    // One column is editable, so the write step below can ignore the field name it receives.
    passos.editavel = [](int, const QString& campo) { return campo == u"qtd_devolvida"; };
    passos.grava = [this](int linha, const QString&, const QVariant& valor) { GravaCelula(linha, valor); };
    // Display and editing share the same text, so the editor opens with the comma form that the
    // cell shows. For other roles and columns it returns nothing and adds no format of its own.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole && papel != Qt::EditRole)
            return std::nullopt;
        const int f = Condicional2->fieldIndex(campo);
        // Read from digitadas_ by pk and not from the query's column of the same name, so the grid
        // follows what was typed without a reload.
        if (campo == u"qtd_devolvida") {
            // What was typed, held here until the return.
            const auto pk = Condicional2->integer(linha, Condicional2->fieldIndex(QStringLiteral("pk")));
            return QVariant(pk ? Formato(Devolver(*pk)) : QString());
        }
        if (campo == u"valor_un" || campo == u"qtd" || campo == u"valor_total")
            return QVariant(Formato(Condicional2->decimal(linha, f)));
        if (campo == u"data_devolucao") {
            const auto d = Condicional2->date(linha, f);
            return QVariant(d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString());
        }
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(Condicional2, std::move(passos), this);
    GridTmpDevolucaoCondicional2 = new QTableView(this);
    GridTmpDevolucaoCondicional2->setObjectName(QStringLiteral("GridTmpDevolucaoCondicional2"));
    GridTmpDevolucaoCondicional2->setModel(modelo_);
    GridTmpDevolucaoCondicional2->setItemDelegate(new TDelegadoLinhas(GridTmpDevolucaoCondicional2));
    GridTmpDevolucaoCondicional2->setEditTriggers(QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed);
    GridTmpDevolucaoCondicional2->setSelectionMode(QAbstractItemView::SingleSelection);
    // Section 1 is the product name; a column inserted before it would take over the stretch.
    GridTmpDevolucaoCondicional2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridTmpDevolucaoCondicional2->verticalHeader()->hide();
    v->addWidget(GridTmpDevolucaoCondicional2, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    RodapeTotal = new QLabel(this);
    RodapeTotal->setObjectName(QStringLiteral("RodapeTotal"));
    rodape->addWidget(RodapeTotal);
    v->addLayout(rodape);

    ui::connectGuarded(codigo_clienteBotao, &QPushButton::clicked, this, [this] { ClientePesquisa(); });
    ui::connectGuarded(Finalizar, &QPushButton::clicked, this, [this] { FinalizarClick(); });
    ui::connectGuarded(codigo_cliente, &QLineEdit::editingFinished, this, [this] {
        // Runs for text changed by the user, not for codes set by the program or while the screen
        // is going away. The flag is dropped before the lookup because an alert there takes the
        // focus and could finish the editing a second time.
        if (codigo_cliente->isModified() && !ui::closing(this) && isVisible()) {
            codigo_cliente->setModified(false);
            CodigoMudou();
        }
    });
    // Gives the model its fields and the footer its "0,00" before the first customer is chosen.
    Esvazia();
    // Installed on the application and not on single widgets, so it also sees keys typed in cell
    // editors, which are created later. eventFilter therefore has to discard whatever belongs to
    // other windows.
    qApp->installEventFilter(this);
}

// The closing mark and the filter's removal come first, so neither a late editingFinished nor a
// key press starts work on a screen being torn down.
TFrmDevolucaoCondicional1::~TFrmDevolucaoCondicional1() {
    ui::markClosing(this);
    qApp->removeEventFilter(this);
    if (FrmDevolucaoCondicional1 == this)
        FrmDevolucaoCondicional1 = nullptr;
}

// Positions and maximizes on the first showing only; later ones keep the size and focus the user
// left. Outside an MDI area there is no subwindow, and just the focus is set.
void TFrmDevolucaoCondicional1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded(this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->move(0, 0);
            sub->showMaximized();
        }
        codigo_cliente->setFocus();
    });
}

// A line with nothing typed gives an empty optional, and the return skips it.
std::optional<Decimal> TFrmDevolucaoCondicional1::Devolver(qint64 pk) const {
    const auto i = digitadas_.constFind(pk);
    return i == digitadas_.cend() ? std::nullopt : std::optional<Decimal>(*i);
}

// Replaces the rows and sums valor_total into the footer, a null counting as 0. It doesn't touch
// digitadas_: callers clear it first, so the new rows are never drawn with old quantities.
void TFrmDevolucaoCondicional1::Mostra(db::Result r) {
    Condicional2->setResult(std::move(r));
    Decimal soma;
    for (int i = 0; i < Condicional2->rowCount(); ++i)
        soma += Condicional2->decimal(i, Condicional2->fieldIndex(QStringLiteral("valor_total")))
                    .value_or(Decimal());
    RodapeTotal->setText(Formato(soma));
}

// Forgets the customer, the typed quantities and the rows. The query matches nothing but still
// brings the columns, so lookups by field name keep working. The code and name fields are left to
// the caller.
void TFrmDevolucaoCondicional1::Esvazia() {
    cliente_.reset();
    digitadas_.clear();
    Mostra(c_.exec(S("SELECT * FROM condicional2 WHERE 1 = -1 ")));
}

// Looks up the typed code and loads the customer's lines. Empty text resets the screen without a
// message; an unknown code resets it and warns.
void TFrmDevolucaoCondicional1::CodigoMudou() {
    const QString texto = codigo_cliente->text().trimmed();
    if (texto.isEmpty()) {
        codigo_cliente->clear();
        nome_cliente->clear();
        Esvazia();
        return;
    }
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        // Emptied before the throw, so the previous customer's lines can't be returned while
        // another code is in the field.
        Esvazia();
        throw Failure(S("'") + texto + S("' não é um número inteiro válido."));
    }
    const db::Result r =
        c_.exec(S("select codigo, nome from clientes where codigo = :nCod"), {{S("nCod"), codigo}});
    if (r.isEmpty()) {
        codigo_cliente->clear();
        nome_cliente->clear();
        Esvazia();
        Alerta(S("Código Não Encontrado !"));
        codigo_cliente->setFocus();
        return;
    }
    nome_cliente->setText(r.text(0, 1));
    // Set only once the customer is found, and before CarregaItens, which shows an empty grid
    // without it.
    cliente_ = codigo;
    CarregaItens(true);
}

// Reads the customer's lines again and drops quantities not yet returned. With lines, the focus
// goes to the first quantity cell, ready for typing; without any it goes back to the code.
// MostraAlerta is false when the reload follows a return attempt, where the message would be out
// of place.
void TFrmDevolucaoCondicional1::CarregaItens(bool MostraAlerta) {
    if (!cliente_) {
        Esvazia();
        return;
    }
    digitadas_.clear();
    Mostra(CarregaLinhasDevolucao(c_, *cliente_));
    if (Condicional2->rowCount() > 0) {
        GridTmpDevolucaoCondicional2->setFocus();
        GridTmpDevolucaoCondicional2->setCurrentIndex(
            modelo_->index(0, modelo_->coluna(QStringLiteral("qtd_devolvida"))));
        return;
    }
    if (MostraAlerta)
        Alerta(S("Cliente não possui Condicional!"));
    codigo_cliente->setFocus();
}

// Accepts a quantity up to the line's own and keeps it for the return; clearing the cell forgets
// it.
void TFrmDevolucaoCondicional1::GravaCelula(int linha, const QVariant& valor) {
    const auto pk = Condicional2->integer(linha, Condicional2->fieldIndex(QStringLiteral("pk")));
    if (!pk)
        return;
    const auto d = pos::ValorDigitado(valor.toString().trimmed(), S("QTD Devolver"));
    const Decimal qtd =
        Condicional2->decimal(linha, Condicional2->fieldIndex(QStringLiteral("qtd"))).value_or(Decimal());
    // The limit itself is accepted: with 5 on the line, 5 passes and 6 is refused. A refusal also
    // drops what was accepted before, so after 3 and then 6 the cell is blank, not 3. A line
    // without a quantity counts as 0.
    if (d && *d > qtd) {
        digitadas_.remove(*pk);
        Alerta(S("Quantidade acima da condicional"));
        return;
    }
    if (d)
        digitadas_.insert(*pk, *d);
    else
        digitadas_.remove(*pk);
}

// Cancelling the search changes nothing. A chosen code goes through CodigoMudou like a typed one,
// so the name and lines come from a single path.
void TFrmDevolucaoCondicional1::ClientePesquisa() {
    TPesquisaDados p;
    p.setConnection(&c_);
    p.TabelaPesquisa.Nome = S("clientes");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Nome")};
    p.GridPesquisa.NumeroColunas = 2;
    p.TituloPesquisa = S("Pesquisa De Clientes");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    codigo_cliente->setText(QString::number(*p.ResultadoPesquisa().FieldInteger(S("codigo"))));
    // Keeps the editingFinished handler from repeating the lookup when the field loses the focus.
    codigo_cliente->setModified(false);
    CodigoMudou();
}

// Sends the typed quantities to be stored, then shows and optionally prints the closed lines. A
// refusal keeps the customer and the quantities on screen, so they can be corrected and sent
// again.
void TFrmDevolucaoCondicional1::FinalizarClick() {
    // The button takes no focus, so a click alone would leave a cell editor open while the
    // quantities are read.
    AbandonaEdicao(GridTmpDevolucaoCondicional2);
    Finalizar->setEnabled(false);
    Finalizar->setText(S("Aguarde"));
    // Restores the button on every way out, including the early returns and an exception.
    const auto volta = qScopeGuard([this] {
        Finalizar->setEnabled(true);
        Finalizar->setText(S("Devolver"));
    });
    // Lets the waiting text be painted before the database work, while clicks and keys are held
    // back so that no second action starts in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!cliente_)
        return;
    // Only lines with a typed quantity are sent, each with its full consigned quantity beside the
    // returned one.
    QList<TLinhaDevolvida> linhas;
    for (int i = 0; i < Condicional2->rowCount(); ++i) {
        const auto pk = Condicional2->integer(i, Condicional2->fieldIndex(QStringLiteral("pk")));
        const auto d = pk ? Devolver(*pk) : std::nullopt;
        if (d)
            linhas.append({*pk,
                           Condicional2->decimal(i, Condicional2->fieldIndex(QStringLiteral("qtd")))
                               .value_or(Decimal()),
                           *d});
    }
    TResultadoDevolucao r;
    try {
        r = DevolveCondicional(c_, *cliente_, linhas, CarimboEstoque);
    } catch (const TRecusaCondicional& e) {
        Alerta(e.message());
        return;
    }
    if (r.nada) {
        Alerta(S("Informe a quantidade para ser devolvida!"));
        // Reloading clears the typed quantities and puts the focus back on the first line.
        CarregaItens(false);
        return;
    }
    // The lines just closed stay in view; nothing is typed in them any more.
    digitadas_.clear();
    // The keys travel as one text parameter, such as "12,15,18", which the server splits into an
    // integer array, so the statement stays the same for any number of lines.
    QStringList chaves;
    for (qint64 pk : r.fechadas)
        chaves << QString::number(pk);
    Mostra(c_.exec(
        S("SELECT * FROM condicional2 WHERE pk = ANY (string_to_array(:pPks, ',')::integer[]) ORDER BY "
          "codigo_produto, numero, pk"),
        {{S("pPks"), chaves.join(u',')}}));
    // Answering no ends here, with the closed lines still in view and the customer still set.
    if (!Pergunta(S("Devolução Concluida com Sucesso!\rDeseja imprimir a devolução?")))
        return;
    // The return is stored: a slip that fails is told and undoes nothing.
    ui::guarded(this, [&] { Imprime(r.fechadas); });
    CarregaItens(false);
    // Reached whether or not the slip was printed: the screen is made ready for the next customer.
    codigo_cliente->clear();
    nome_cliente->clear();
    Esvazia();
    codigo_cliente->setFocus();
}

// Needs cliente_ set, so it has to run before Esvazia resets it. The company name is filled in
// only when the main window exists.
void TFrmDevolucaoCondicional1::Imprime(const QList<qint64>& fechadas) {
    TDadosSlip d = LeDadosDevolucao(c_, estacao_, *cliente_, fechadas);
    d.documento = windowTitle();
    if (FrmMenu)
        d.empresa = FrmMenu->ConfigSistema.NomeEmpresa;
    ImprimirDevolucaoCondicional(d);
}

// Handles F6 and Enter in the code field and Escape across the screen. Everything else goes on
// untouched.
bool TFrmDevolucaoCondicional1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* alvo = qobject_cast<QWidget*>(o);
    // Qt also delivers a key to the native window object, which is no widget, so the cast keeps
    // one press from being handled twice. A dialog opened over the screen is a different window
    // and keeps its own keys.
    if (!alvo || ui::closing(this) || (alvo != this && !isAncestorOf(alvo)) || alvo->window() != window())
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The keypad flag is tolerated so that the keypad's Enter works; with Shift, Ctrl or Alt the
    // key passes through.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget* foco = QApplication::focusWidget();
    // Focus on a child of the grid means that a cell editor is open; Escape then belongs to the
    // editor and cancels the cell, not the screen.
    const bool editando =
        foco && foco != GridTmpDevolucaoCondicional2 && GridTmpDevolucaoCondicional2->isAncestorOf(foco);
    bool tratada = false;
    ui::guarded(this, [&] {
        if (k->key() == Qt::Key_F6 && alvo == codigo_cliente) {
            // Marked before the work in each branch, so the key is consumed even if the work
            // throws and the guard reports it.
            tratada = true;
            ClientePesquisa();
        } else if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && alvo == codigo_cliente) {
            tratada = true;
            // Enter looks the code up even when it has not changed, which reloads the lines and
            // drops typed quantities. With the flag down, leaving the field does not look it up
            // again.
            codigo_cliente->setModified(false);
            CodigoMudou();
        } else if (k->key() == Qt::Key_Escape && !editando) {
            tratada = true;
            // Escape works in two steps: with a code in the field it clears the screen, and with
            // the field empty it closes the subwindow, or the widget itself outside an MDI area.
            if (codigo_cliente->text().trimmed().isEmpty()) {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                    sub->close();
                else
                    close();
                return;
            }
            codigo_cliente->clear();
            nome_cliente->clear();
            Esvazia();
            codigo_cliente->setFocus();
        }
    });
    return tratada;
}
