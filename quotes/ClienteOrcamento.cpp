/*
 * Ties the customer and salesperson code fields of the quote entry screen to its work header
 * TmpOrcamentos1. A typed code is handled when its field is left: Saida runs the change handler if
 * the text was modified, then the exit handler unless the code was refused. The lookup windows,
 * opened by button or F6, write header and fields themselves and clear the modified mark. The flag
 * tratando_ stops this handling from entering itself while message boxes and focus changes run
 * inside it, and recusado_ carries a refusal from the change handler back to Saida.
 */
#include "quotes/ClienteOrcamento.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "pos/RegrasClienteVenda.h"
#include "quotes/PaginaLinhasOrcamento.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace tulvar::quotes {

namespace {
const char* const kNaoEncontrado = "Código Não Encontrado !";
const char* const kTecleF6 = "Tecle [F6] Para Pesquisar";

// The two lookups of the header, both over every row ("1 = 1").
struct TDefinicaoPesquisa {
    const char* tabela;
    const char* colunaPesquisa;
    const char* colunas;
    // An initializer_list only views its backing array. The two constants below stand at namespace
    // scope, so their arrays live as long as they do; a definition built as a passing temporary
    // would not give that.
    std::initializer_list<const char*> legendas;
    const char* titulo;
    TPesquisaDadosTipoPesquisa tipo;
};
// The captions follow the order of the selected columns and their count becomes the grid's column
// count, so both lists change together. The columns credito and spc are also read back from the
// chosen row for the check in codigo_clientePropertiesButtonClick.
const TDefinicaoPesquisa kPesquisaClientes = {"clientes",
                                              "fantasia",
                                              "nome, fantasia, codigo, credito, spc",
                                              {"Nome", "Fantasia", "Código", "Credito", "SPC"},
                                              "Pesquisa De Clientes",
                                              pdAvancada};
const TDefinicaoPesquisa kPesquisaVendedores = {
    "vendedores", "nome", "codigo, nome ", {"Código", "Nome"}, "Pesquisa De Vendedores", pdSimples};

void DefinePesquisa(TPesquisaDados& p, const TDefinicaoPesquisa& d, TFrmInclusaoOrcamentos& tela) {
    p.setConnection(&tela.Conexao());
    p.TabelaPesquisa.Nome = QLatin1String(d.tabela);
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QLatin1String(d.colunaPesquisa);
    p.TabelaPesquisa.SelectColunas = {QLatin1String(d.colunas)};
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("1 = 1")};
    p.GridPesquisa.DescricaoColunas.clear();
    // The captions hold accents in UTF-8 and are decoded as such; the other texts of the
    // definitions are plain ASCII, for which Latin-1 is enough.
    for (const char* l : d.legendas)
        p.GridPesquisa.DescricaoColunas << QString::fromUtf8(l);
    p.GridPesquisa.NumeroColunas = int(d.legendas.size());
    p.TituloPesquisa = QLatin1String(d.titulo);
    p.TipoPesquisa = d.tipo;
    p.JanelaPai = &tela;
}

// The focus may be on its way elsewhere when a code is refused: it is called back once there.
void VoltaFoco(QLineEdit* campo) {
    campo->setFocus();
    // The field is the timer's context object, so the deferred call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
}
} // namespace

// The screen is the QObject parent, so this object is deleted with it and the reference stays
// valid. Its widgets must exist before this runs, since they are connected here.
TClienteOrcamentoTela::TClienteOrcamentoTela(TFrmInclusaoOrcamentos& tela) : QObject(&tela), tela_(tela) {
    ui::connectGuarded(tela_.codigo_clienteBotao, &QPushButton::clicked, this,
                       [this] { codigo_clientePropertiesButtonClick(0); });
    ui::connectGuarded(tela_.codigo_clienteConsulta, &QPushButton::clicked, this,
                       [this] { codigo_clientePropertiesButtonClick(1); });
    ui::connectGuarded(tela_.codigo_vendedorBotao, &QPushButton::clicked, this,
                       [this] { codigo_vendedorPropertiesButtonClick(); });
    for (QLineEdit* campo : {tela_.codigo_cliente, tela_.codigo_vendedor}) {
        // editingFinished comes on Enter and again when the focus leaves, so one entry can reach
        // Saida twice; the modified mark keeps the second pass from looking the code up again.
        ui::connectGuarded(campo, &QLineEdit::editingFinished, this, [this, campo] { Saida(campo); });
        campo->installEventFilter(this);
    }
    // Read once the box has put it in capitals.
    ui::connectGuarded(tela_.nome_cliente, &QLineEdit::textChanged, this, [this](const QString& t) {
        // textChanged also fires when code sets the text. While the box is read-only, as it is for
        // a registered customer, the header keeps the name that the lookup gave it.
        if (!tela_.nome_cliente->isReadOnly())
            nome_clienteEdited(t);
    });
}

// isHidden() tells only of a widget that was itself hidden, not of one inside a hidden parent, so
// the whole chain of parents is walked.
bool TClienteOrcamentoTela::Fechando() const {
    // The fields lose the focus as the screen goes: nothing is looked up or asked then.
    for (const QWidget* w = &tela_; w; w = w->parentWidget())
        if (w->isHidden())
            return true;
    return ui::closing(&tela_);
}

// The filter sees a FocusOut before the field does, and the field's own handling is what emits
// editingFinished. So porTeclado_ is already up to date when Saida reaches codigo_clienteExit.
// Only a plain F6 is consumed; every other event goes on to the field.
bool TClienteOrcamentoTela::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && !Fechando()) {
        tela_.StatusBar->showMessage(QString::fromUtf8(kTecleF6));
        return false;
    }
    // A message box taking the focus while a code is handled is no way of leaving it.
    if (e->type() == QEvent::FocusOut && !tratando_)
        porTeclado_ = static_cast<QFocusEvent*>(e)->reason() == Qt::TabFocusReason ||
                      static_cast<QFocusEvent*>(e)->reason() == Qt::BacktabFocusReason;
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // F6 together with Shift, Ctrl or Alt is left to the field and its window.
    if (k->key() != Qt::Key_F6 || k->modifiers() != Qt::NoModifier)
        return false;
    ui::guarded([&] {
        if (o == tela_.codigo_vendedor)
            codigo_vendedorPropertiesButtonClick();
        else
            codigo_clientePropertiesButtonClick(0);
    });
    return true;
}

void TClienteOrcamentoTela::Saida(QLineEdit* campo) {
    if (tratando_ || Fechando())
        return;
    // The handlers open message boxes and move the focus, which makes the field emit
    // editingFinished again; those inner calls return at the test above. The rollback resets the
    // flag on an exception too.
    const QScopedValueRollback<bool> t(tratando_, true);
    recusado_ = false;
    if (campo->isModified()) {
        // Cleared before the handler runs, so that a failure inside it does not have the same text
        // handled again at the next exit.
        campo->setModified(false);
        if (campo == tela_.codigo_cliente)
            codigo_clientePropertiesEditValueChanged();
        else
            codigo_vendedorPropertiesEditValueChanged();
    }
    // A refused code has already called the focus back, and the exit step could send it on to the
    // next field.
    if (recusado_)
        return;
    if (campo == tela_.codigo_cliente)
        codigo_clienteExit();
    else
        codigo_vendedorExit();
}

// Runs the pending change handlers without the exit steps, customer first. It returns nothing: a
// caller learns of a refusal from the emptied code in the header. A salesperson accepted here
// clicks the incluir button, just as on leaving the field.
void TClienteOrcamentoTela::ConcluiDigitacao() {
    for (QLineEdit* campo : {tela_.codigo_cliente, tela_.codigo_vendedor})
        if (campo->isModified() && !tratando_) {
            const QScopedValueRollback<bool> t(tratando_, true);
            campo->setModified(false);
            if (campo == tela_.codigo_cliente)
                codigo_clientePropertiesEditValueChanged();
            else
                codigo_vendedorPropertiesEditValueChanged();
        }
}

void TClienteOrcamentoTela::LimpaCliente() {
    tela_.TmpOrcamentos1.codigo_cliente.reset();
    tela_.TmpOrcamentos1.nome_cliente.clear();
    tela_.codigo_cliente->clear();
    tela_.nome_cliente->clear();
}

void TClienteOrcamentoTela::LimpaVendedor() {
    tela_.TmpOrcamentos1.codigo_vendedor.reset();
    tela_.TmpOrcamentos1.nome_vendedor.clear();
    tela_.codigo_vendedor->clear();
    tela_.nome_vendedor->clear();
}

// Shows no message, because the dialogs were handed to DecideClienteDigitado, which runs before
// it.
void TClienteOrcamentoTela::RecusaCliente() {
    LimpaCliente();
    recusado_ = true;
    VoltaFoco(tela_.codigo_cliente);
}

void TClienteOrcamentoTela::codigo_clientePropertiesEditValueChanged() {
    const QString texto = tela_.codigo_cliente->text().trimmed();
    if (texto.isEmpty()) {
        // Emptying the code takes the customer off the quote and is no refusal, so the exit step
        // still follows.
        LimpaCliente();
        tela_.ChecaStatusCliente();
        return;
    }
    const auto codigo = pos::CodigoDigitado(texto);
    // A text that is no code is not queried; it ends in the same not-found answer as a code
    // without a record.
    const auto k = codigo ? LeClienteOrcamento(tela_.Conexao(), *codigo) : std::nullopt;
    if (!k) {
        LimpaCliente();
        Alerta(QString::fromUtf8(kNaoEncontrado));
        recusado_ = true;
        VoltaFoco(tela_.codigo_cliente);
        tela_.ChecaStatusCliente();
        return;
    }
    TCabecalhoOrcamento& h = tela_.TmpOrcamentos1;
    h.codigo_cliente = k->codigo;
    // The name already in the header is passed along with the record, so it must not be cleared
    // before this call. The result is cut to 100 characters, as on the lookup path.
    h.nome_cliente = NomeClienteOrcamento(*k, h.nome_cliente).left(100);
    tela_.nome_cliente->setText(h.nome_cliente);
    const QString bloquear = tela_.ParametrosOrcamento.text(QStringLiteral("bloquear_cliente"));
    // The overdue check is passed as a function, so its queries run only if the decision calls it.
    // The dialogs and the move to the salesperson are passed in the same way.
    const TDecisaoCliente d = DecideClienteDigitado(
        bloquear, *k,
        [&] {
            return ClienteEmAtraso(tela_.Conexao(), k->codigo,
                                   DiasCarencia(tela_.Conexao(), tela_.Tabelas().estacao()), Clock::today());
        },
        [](const QString& m) { Alerta(m); }, [](const QString& m) { return Pergunta(m); },
        [this] { tela_.codigo_vendedor->setFocus(); });
    if (d == TDecisaoCliente::Recusado)
        RecusaCliente();
    // Comes after a possible refusal, so that the status is worked out from the header as it
    // finally stands.
    tela_.ChecaStatusCliente();
}

// Index 1 opens the record of the code typed in the box; any other index opens the search, which
// is what F6 passes as 0.
void TClienteOrcamentoTela::codigo_clientePropertiesButtonClick(int AButtonIndex) {
    if (AButtonIndex == 1) {
        const auto codigo = pos::CodigoDigitado(tela_.codigo_cliente->text());
        if (!codigo) {
            Aviso(QString::fromUtf8("Código Não Informado !"));
            tela_.codigo_cliente->setFocus();
            return;
        }
        if (tela_.ConsultaCadastroCliente)
            tela_.ConsultaCadastroCliente(*codigo);
        return;
    }
    TPesquisaDados p(this);
    DefinePesquisa(p, kPesquisaClientes, tela_);
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    const auto codigo = r.FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    // Asked before anything is written, so turning the customer down leaves the previous one in
    // place. The mode is fixed at "S" here, while a typed code hands on the text of the
    // bloquear_cliente setting.
    if (tela_.BloqCli && !AceitaClientePesquisado(QStringLiteral("S"), r.FieldText(QStringLiteral("credito")),
                                                  r.FieldText(QStringLiteral("spc")),
                                                  [](const QString& m) { return Pergunta(m); }))
        return;
    TCabecalhoOrcamento& h = tela_.TmpOrcamentos1;
    h.codigo_cliente = *codigo;
    h.nome_cliente = r.FieldText(QStringLiteral("nome")).left(100);
    tela_.codigo_cliente->setText(QString::number(*codigo));
    // Marks the code as dealt with; otherwise Saida would look it up and check it a second time.
    tela_.codigo_cliente->setModified(false);
    tela_.nome_cliente->setText(h.nome_cliente);
    // Code 0 leaves the box open for a free name; any other code locks it.
    tela_.nome_cliente->setReadOnly(*codigo != 0);
    tela_.ChecaStatusCliente();
    // A focus moved by code does not carry a Tab reason, so porTeclado_ turns false and the exit
    // handler leaves the focus where this line sends it.
    tela_.codigo_vendedor->setFocus();
}

void TClienteOrcamentoTela::codigo_clienteExit() {
    tela_.StatusBar->clearMessage();
    const auto codigo = tela_.TmpOrcamentos1.codigo_cliente;
    // No code and code 0 count alike as unregistered: both unlock the name box and, after Tab,
    // lead to it.
    const bool registrado = codigo && *codigo != 0;
    tela_.nome_cliente->setReadOnly(registrado);
    // Enter and Tab go on to the salesperson, or to the free name of customer 0; a click
    // elsewhere, or the screen moving the focus, is not overruled.
    if (!porTeclado_)
        return;
    if (registrado)
        tela_.codigo_vendedor->setFocus();
    else
        tela_.nome_cliente->setFocus();
}

void TClienteOrcamentoTela::nome_clienteEdited(const QString& texto) {
    // The name in capitals, as the box shows it.
    tela_.TmpOrcamentos1.nome_cliente = texto.toUpper();
}

void TClienteOrcamentoTela::codigo_vendedorPropertiesEditValueChanged() {
    const QString texto = tela_.codigo_vendedor->text().trimmed();
    if (texto.isEmpty()) {
        LimpaVendedor();
        return;
    }
    const auto codigo = pos::CodigoDigitado(texto);
    const auto nome = codigo ? pos::LeNomeVendedor(tela_.Conexao(), *codigo) : std::nullopt;
    if (!nome) {
        LimpaVendedor();
        Alerta(QString::fromUtf8(kNaoEncontrado));
        recusado_ = true;
        VoltaFoco(tela_.codigo_vendedor);
        return;
    }
    tela_.TmpOrcamentos1.codigo_vendedor = *codigo;
    tela_.TmpOrcamentos1.nome_vendedor = nome->left(45);
    tela_.nome_vendedor->setText(tela_.TmpOrcamentos1.nome_vendedor);
    // Accepting a typed salesperson goes straight on as if the button had been pressed. click()
    // does nothing while the button is disabled.
    tela_.incluir->click();
}

void TClienteOrcamentoTela::codigo_vendedorPropertiesButtonClick() {
    TPesquisaDados p(this);
    DefinePesquisa(p, kPesquisaVendedores, tela_);
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    const auto codigo = r.FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    tela_.TmpOrcamentos1.codigo_vendedor = *codigo;
    tela_.TmpOrcamentos1.nome_vendedor = r.FieldText(QStringLiteral("nome")).left(45);
    tela_.codigo_vendedor->setText(QString::number(*codigo));
    // As for the customer: without this, leaving the field would run the change handler and click
    // incluir.
    tela_.codigo_vendedor->setModified(false);
    tela_.nome_vendedor->setText(tela_.TmpOrcamentos1.nome_vendedor);
    // The cursor into the product code cell of the lines.
    QTableView* g = tela_.Produtos->Grade();
    g->setFocus();
    const QModelIndex atual = g->currentIndex();
    // Keeps the current row and moves to column 0: from row 3, column 5 to row 3, column 0. With
    // no current cell row 0 is taken, and an empty grid has nothing to select.
    if (g->model()->rowCount() > 0)
        g->setCurrentIndex(g->model()->index(atual.isValid() ? atual.row() : 0, 0));
}

void TClienteOrcamentoTela::codigo_vendedorExit() {
    tela_.StatusBar->clearMessage();
}

} // namespace tulvar::quotes
