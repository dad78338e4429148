/*
 * Handles the salesperson and customer codes of the sale's header, whether typed or picked in a
 * search. A finished edit runs the field's change handler, which looks the code up, shows the
 * result and writes it to the header work row, and then its exit handler. The two communicate
 * through the screen's `erroPesquisa`: the change handler sets it on a refused code, and the exit
 * handler then clears the field and calls the focus back. A customer must also pass DecideCliente,
 * which may alert or ask, before staying in the sale.
 */
#include "pos/ClienteVenda.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/ConfiguracaoVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/RegrasClienteVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "shell/uRelFichaCliente.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace tulvar::pos {

namespace {
const char* const kNaoEncontrado = "Código Não Encontrado !";

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The focus is usually on its way to the next control when a code is refused: it is called back
// once it arrived.
void VoltaFoco(QLineEdit* campo) {
    // The field is the timer's context object, so the call is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
}

// While a change is handled, the focus leaving the field for a message box is no new exit.
class Tratando {
public:
    // The destructor resets the flag on every way out, an exception included. It sets false rather
    // than the earlier value, so these guards must not be nested on one flag; LigaCodigo tests the
    // flag before making one.
    explicit Tratando(bool& b) : b_(b) { b_ = true; }
    ~Tratando() { b_ = false; }
    Tratando(const Tratando&) = delete;
    Tratando& operator=(const Tratando&) = delete;

private:
    bool& b_;
};
} // namespace

TClienteVendaTela::TClienteVendaTela(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    // The leading `::` reaches the free function, which the member of the same name would
    // otherwise hide. Without a company selector the company name passed is empty.
    ConsultaCadastroCliente = [this](qint64 codigo) {
        QComboBox* empresa = tela_.Menu().seleciona_empresa();
        ::ConsultaCadastroCliente(tela_.Conexao(), codigo, empresa ? empresa->currentText() : QString(),
                                  &tela_);
    };
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    ui::connectGuarded(c->codigo_vendedorBotao, &QPushButton::clicked, this,
                       [this] { codigo_vendedorPropertiesButtonClick(); });
    ui::connectGuarded(c->codigo_clienteBotao, &QPushButton::clicked, this,
                       [this] { codigo_clientePropertiesButtonClick(0); });
    ui::connectGuarded(c->codigo_clienteConsulta, &QPushButton::clicked, this,
                       [this] { codigo_clientePropertiesButtonClick(1); });
    LigaCodigo(c->codigo_vendedor, &TClienteVendaTela::codigo_vendedorPropertiesEditValueChanged,
               &TClienteVendaTela::codigo_vendedorExit);
    LigaCodigo(c->codigo_cliente, &TClienteVendaTela::codigo_clientePropertiesEditValueChanged,
               &TClienteVendaTela::codigo_clienteExit);
    ui::connectGuarded(c->complemento, &QLineEdit::editingFinished, this, [this] { complementoExit(); });
    c->codigo_vendedor->installEventFilter(this);
    c->codigo_cliente->installEventFilter(this);
}

// Qt emits editingFinished both on Enter and on loss of focus, so one handler covers both. The
// change step runs only for text the operator edited, the exit step each time.
void TClienteVendaTela::LigaCodigo(QLineEdit* campo, void (TClienteVendaTela::*muda)(),
                                   void (TClienteVendaTela::*saida)()) {
    ui::connectGuarded(campo, &QLineEdit::editingFinished, this, [this, campo, muda, saida] {
        // One flag serves both fields: while one code is being handled, an editingFinished from
        // the other is ignored too.
        if (tratando_ || Fechando())
            return;
        const Tratando t(tratando_);
        if (campo->isModified()) {
            // Cleared before the lookup, so that leaving the field again without typing does not
            // repeat it.
            campo->setModified(false);
            (this->*muda)();
        }
        (this->*saida)();
    });
}

bool TClienteVendaTela::Fechando() const {
    // The field loses the focus as the screen goes: nothing is looked up or asked then.
    for (const QWidget* w = &tela_; w; w = w->parentWidget())
        if (w->isHidden())
            return true;
    return false;
}

bool TClienteVendaTela::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // F6 with any modifier is left to the field.
    if (k->key() != Qt::Key_F6 || k->modifiers() != Qt::NoModifier)
        return false;
    ui::guarded([&] {
        // The filter is installed on the two code fields only, so anything but the salesperson is
        // the customer.
        if (o == tela_.Cabecalho->codigo_vendedor)
            codigo_vendedorPropertiesButtonClick();
        else
            codigo_clientePropertiesButtonClick(0);
    });
    // Consumes the key, so the field does not process it after the search.
    return true;
}

void TClienteVendaTela::codigo_vendedorPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("vendedores");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), u8("Código")};
    p.GridPesquisa.NumeroColunas = 2;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Vendedores");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = &tela_;
    if (!p.Execute())
        return;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    // setText() emits no editingFinished and resets the modified flag, so the change handler has
    // to be called by hand.
    c->codigo_vendedor->setText(QString::number(*codigo));
    codigo_vendedorPropertiesEditValueChanged();
    c->codigo_cliente->setFocus();
}

void TClienteVendaTela::codigo_vendedorPropertiesEditValueChanged() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    tela_.erroPesquisa = false;
    const QString texto = c->codigo_vendedor->text().trimmed();
    if (texto.isEmpty()) {
        LimpaVendedor();
        return;
    }
    const auto codigo = CodigoDigitado(texto);
    // Text that is no valid code skips the database and ends in the same refusal as an unknown
    // code.
    const auto nome = codigo ? LeNomeVendedor(tela_.Conexao(), *codigo) : std::nullopt;
    if (!nome) {
        // The typed code and the old name stay for now; codigo_vendedorExit reads this flag and
        // clears them.
        tela_.erroPesquisa = true;
        Alerta(u8(kNaoEncontrado));
        return;
    }
    c->nome_vendedor->setText(*nome);
    tela_.GravaCabecalho(QStringLiteral("codigo_vendedor"), *codigo);
    // The screen shows the full name, while the work row takes its first 45 characters.
    tela_.GravaCabecalho(QStringLiteral("nome_vendedor"), nome->left(45));
}

bool TClienteVendaTela::Irregular(qint64 codigo, const QString& credito, const QString& spc) {
    // Without the `dias_carencia` parameter no days of grace are given.
    const int carencia = int(tela_.ParametrosVenda.integer(QStringLiteral("dias_carencia")).value_or(0));
    return ClienteIrregular(credito, spc, ClienteEmAtraso(tela_.Conexao(), codigo, carencia, Clock::today()));
}

void TClienteVendaTela::codigo_clientePropertiesButtonClick(int AButtonIndex) {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    // Index 1 opens the record of the typed customer; any other index, including the 0 sent by F6,
    // opens the search.
    if (AButtonIndex == 1) {
        const auto codigo = CodigoDigitado(c->codigo_cliente->text());
        if (c->codigo_cliente->text().trimmed().isEmpty() || !codigo) {
            Aviso(u8("Código Não Informado !"));
            c->codigo_cliente->setFocus();
            return;
        }
        ConsultaCadastroCliente(*codigo);
        return;
    }
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("clientes");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("fantasia");
    p.TabelaPesquisa.SelectColunas = {
        QStringLiteral("nome, fantasia, codigo, credito, spc, apelido, credito_compra, obs")};
    p.GridPesquisa.DescricaoColunas = {
        QStringLiteral("Nome"),           QStringLiteral("Fantasia"), u8("Código"),
        QStringLiteral("Credito"),        QStringLiteral("SPC"),      QStringLiteral("Apelido"),
        QStringLiteral("Credito Compra"), QStringLiteral("OBS")};
    p.GridPesquisa.NumeroColunas = 8;
    // Names long enough to tell the customers apart.
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("260"), QStringLiteral("180")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    p.TipoPesquisa = pdAvancada;
    // With this parameter on, the search is the simple kind and goes by "nome" instead of
    // "fantasia".
    if (tela_.ParametrosVenda.flag(QStringLiteral("pesquisa_simples_cliente")).value_or(false)) {
        p.TipoPesquisa = pdSimples;
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    }
    p.JanelaPai = &tela_;
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    const auto codigo = r.FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    // Decided from the search row before the code enters the field, so a refused customer is never
    // shown as the sale's.
    const TDecisaoCliente d = DecideCliente(
        tela_.BloqCli,
        Irregular(*codigo, r.FieldText(QStringLiteral("credito")), r.FieldText(QStringLiteral("spc"))),
        [](const QString& t) { Alerta(t); }, [](const QString& t) { return Pergunta(t); });
    if (d != TDecisaoCliente::Aceito) {
        c->codigo_cliente->clear();
        LimpaCliente();
        return;
    }
    c->codigo_cliente->setText(QString::number(*codigo));
    // True tells MudaCliente that the decision was already taken; otherwise the operator would
    // face the same alert or question twice.
    MudaCliente(true);
    // Replaces the credit MostraCliente has just set with the one from the search row, so the
    // customer's status is checked again afterwards.
    tela_.Credito_compra = r.FieldDecimal(QStringLiteral("credito_compra")).value_or(Decimal());
    tela_.Usar_vale_compra = tela_.Credito_compra > Decimal();
    tela_.ChecaStatusCliente();
    // The doctor's code comes next when its panel is in use. Otherwise the first item is started
    // directly, as if the operator had pressed the button.
    if (!c->Panel5->isHidden())
        c->codigo_medico->setFocus();
    else if (tela_.Barra->Incluir->isEnabled())
        tela_.Barra->Incluir->click();
}

void TClienteVendaTela::codigo_clientePropertiesEditValueChanged() {
    MudaCliente(false);
}

// `aceito` says that DecideCliente has already accepted this customer. An empty code is a valid
// outcome: it removes the customer and frees the salesperson field.
void TClienteVendaTela::MudaCliente(bool aceito) {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    tela_.erroPesquisa = false;
    const QString texto = c->codigo_cliente->text().trimmed();
    if (texto.isEmpty()) {
        LimpaCliente();
        c->LiberaVendedor(true);
        FimCliente();
        return;
    }
    const auto codigo = CodigoDigitado(texto);
    const auto k = codigo ? LeClienteVenda(tela_.Conexao(), *codigo) : std::nullopt;
    if (!k) {
        tela_.erroPesquisa = true;
        // An unknown code must not leave the previous customer's store credit usable. The rest is
        // cleared by codigo_clienteExit, which sees erroPesquisa.
        SemCredito();
        Alerta(u8(kNaoEncontrado));
        return;
    }
    // Runs before the decision, so the customer is on screen while an alert or question is open. A
    // refusal below must therefore undo what this call wrote.
    MostraCliente(*k);
    if (!aceito) {
        const TDecisaoCliente d = DecideCliente(
            tela_.BloqCli, Irregular(k->codigo, k->credito, k->spc), [](const QString& t) { Alerta(t); },
            [](const QString& t) { return Pergunta(t); });
        if (d != TDecisaoCliente::Aceito) {
            // The customer is not in the sale: neither its store credit nor its tied salesperson.
            c->codigo_cliente->clear();
            LimpaCliente();
            SemCredito();
            // LimpaCliente leaves the document alone, so the field and its column are emptied
            // separately.
            c->vr_cpf_cnpj->clear();
            tela_.GravaCabecalho(QStringLiteral("cpf_cnpj_cliente"), QVariant());
            c->LiberaVendedor(true);
            // Both branches bring the focus back. A block does it here with erroPesquisa still
            // false, so the exit step does nothing; any other refusal sets the flag and leaves it
            // to Saida.
            if (d == TDecisaoCliente::Bloqueado)
                VoltaFoco(c->codigo_cliente);
            else
                tela_.erroPesquisa = true;
            return;
        }
    }
    FimCliente();
}

void TClienteVendaTela::MostraCliente(const TClienteVenda& k) {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    tela_.GravaCabecalho(QStringLiteral("codigo_cliente"), k.codigo);
    if (k.vincula_vendedor > 0) {
        // The customer belongs to that salesperson.
        c->codigo_vendedor->setText(QString::number(k.vincula_vendedor));
        // Runs the same steps as a typed code, so the name and the header row follow the tied
        // salesperson.
        codigo_vendedorPropertiesEditValueChanged();
        c->LiberaVendedor(false);
    } else {
        c->LiberaVendedor(true);
    }
    QPalette cor = c->nome_cliente->palette();
    // Only the colour of the disabled state changes, so the red of a customer barred from credit
    // sales shows while the name field is disabled.
    cor.setColor(QPalette::Disabled, QPalette::Text,
                 k.permitir_venda_prazo == u"N"
                     ? QColor(Qt::red)
                     : c->codigo_cliente->palette().color(QPalette::Disabled, QPalette::Text));
    c->nome_cliente->setPalette(cor);
    tela_.Credito_compra = k.credito_compra;
    tela_.Usar_vale_compra = k.credito_compra > Decimal();
    const TApresentacaoCliente a = ApresentacaoCliente(k);
    // "J" selects the second entry and any other value the first; without a value the current
    // selection stays.
    if (a.pessoa)
        c->pessoa->setCurrentIndex(*a.pessoa == u"J" ? 1 : 0);
    // Cut after the change to upper case, which can lengthen a text ("ß" becomes "SS"), so 45
    // characters is the final limit. The header row then takes exactly what is shown.
    c->nome_cliente->setText(a.nome.toUpper().left(45));
    tela_.GravaCabecalho(QStringLiteral("nome_cliente"), c->nome_cliente->text());
    // No document leaves the field and the row as they are; an empty one clears the field and
    // stores a null.
    if (a.documento) {
        c->vr_cpf_cnpj->setText(*a.documento);
        tela_.GravaCabecalho(QStringLiteral("cpf_cnpj_cliente"),
                             a.documento->isEmpty() ? QVariant() : QVariant(*a.documento));
    }
}

void TClienteVendaTela::FimCliente() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    // A branch whose layout leaves the credit limit and the bureau out keeps them out.
    const bool ramo = LayoutRamo(tela_.TipoNegocio(), tela_.ParametrosVenda).limiteSPC;
    c->BtnConsultaSPC->setVisible(
        ramo && tela_.parametros_spc.text(QStringLiteral("exibebotaovenda")).trimmed() == u"S");
    tela_.ChecaStatusCliente();
    // Set after ChecaStatusCliente, so that the branch's layout has the last word on whether the
    // limit shows.
    c->limite->setVisible(ramo);
}

// The amount and its flag change together here, as in MostraCliente, where the flag is true only
// for a credit above zero.
void TClienteVendaTela::SemCredito() {
    tela_.Credito_compra = Decimal();
    tela_.Usar_vale_compra = false;
}

void TClienteVendaTela::LimpaCliente() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    c->codigo_cliente->clear();
    c->nome_cliente->clear();
    // Returns to the default palette, dropping the red MostraCliente may have set.
    c->nome_cliente->setPalette(QPalette());
    tela_.GravaCabecalho(QStringLiteral("codigo_cliente"), QVariant());
    tela_.GravaCabecalho(QStringLiteral("nome_cliente"), QVariant());
}

void TClienteVendaTela::LimpaVendedor() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    c->codigo_vendedor->clear();
    c->nome_vendedor->clear();
    tela_.GravaCabecalho(QStringLiteral("codigo_vendedor"), QVariant());
    tela_.GravaCabecalho(QStringLiteral("nome_vendedor"), QVariant());
}

// Acts only after a refused code. `limpa` empties the field and its header columns first, and the
// focus follows once pending events have run.
void TClienteVendaTela::Saida(QLineEdit* campo, const std::function<void()>& limpa) {
    if (!tela_.erroPesquisa)
        return;
    limpa();
    VoltaFoco(campo);
}

void TClienteVendaTela::codigo_clienteExit() {
    Saida(tela_.Cabecalho->codigo_cliente, [this] { LimpaCliente(); });
}

void TClienteVendaTela::codigo_vendedorExit() {
    Saida(tela_.Cabecalho->codigo_vendedor, [this] { LimpaVendedor(); });
}

// Looks up codes that are already in the header without a name beside them. The customer comes
// last because one tied to a salesperson replaces the code handled first.
void TClienteVendaTela::CodigosIniciais() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    if (!c->codigo_vendedor->text().trimmed().isEmpty() && c->nome_vendedor->text().isEmpty())
        codigo_vendedorPropertiesEditValueChanged();
    if (!c->codigo_cliente->text().trimmed().isEmpty() && c->nome_cliente->text().isEmpty())
        MudaCliente(false);
}

void TClienteVendaTela::complementoExit() {
    // Only this type of business goes straight from the complement to the button that adds items;
    // elsewhere the focus follows its normal course.
    if (tela_.TipoNegocio() != kTipoPosto)
        return;
    QPushButton* incluir = tela_.Barra->Incluir;
    // After the focus has arrived where leaving the field sent it.
    QTimer::singleShot(0, incluir, [incluir] { incluir->setFocus(); });
}

} // namespace tulvar::pos
