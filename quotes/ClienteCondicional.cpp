// The customer and the seller of the consignment header, typed and looked up.

#include "platform/ui/Guard.h"
#include "pos/RegrasClienteVenda.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/RegrasCondicional.h"
#include "quotes/uFrmInclusaoCondicional.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

const char* const kNaoEncontrado = "Código Não Encontrado !";

// The focus may be on its way elsewhere when a code is refused: it is called back once there.
void VoltaFoco(QLineEdit* campo) {
    campo->setFocus();
    // A zero timer fires once the events already waiting are handled, so this second call comes
    // after a focus change still under way. With the field as its context, the timer does nothing
    // if the field is destroyed first.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
}

// No code shows as an empty field, while code 0 shows as "0".
QString Codigo(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

} // namespace

// Call once for the screen, as a second call would run every handler twice. The name listens to
// textEdited, which only the user's typing raises, so names set by a lookup must be stored in
// TmpCondicional1 by the code that sets them. The type listens to currentIndexChanged, which also
// answers changes made by code.
void TFrmInclusaoCondicional::LigaCabecalho() {
    ui::connectGuarded(codigo_clienteBotao, &QPushButton::clicked, this, [this] { ClientePesquisa(); });
    ui::connectGuarded(codigo_clienteConsulta, &QPushButton::clicked, this, [this] { ClienteConsulta(); });
    ui::connectGuarded(codigo_vendedorBotao, &QPushButton::clicked, this, [this] { VendedorPesquisa(); });
    for (QLineEdit* campo : {codigo_cliente, codigo_vendedor})
        ui::connectGuarded(campo, &QLineEdit::editingFinished, this, [this, campo] { SaidaCodigo(campo); });
    ui::connectGuarded(nome_cliente, &QLineEdit::textEdited, this,
                       [this](const QString& t) { TmpCondicional1.nome_cliente = t; });
    ui::connectGuarded(tipo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                       [this](int i) { TmpCondicional1.tipo = i; });
}

void TFrmInclusaoCondicional::PreparaPesquisa(TPesquisaDados& p, const QString& tabela,
                                              const QString& colunas, const QStringList& legendas,
                                              const QString& titulo) {
    p.setConnection(&c_);
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {colunas};
    p.GridPesquisa.DescricaoColunas = legendas;
    // Both callers pass two legends. Columns selected beyond the first two, credito and spc, are
    // there for AceitaIrregular to be fed from the result.
    p.GridPesquisa.NumeroColunas = 2;
    p.TituloPesquisa = titulo;
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = this;
}

// True means the customer may be used. The user is asked only when blocking is on and the standing
// is irregular; otherwise the answer is yes at once.
bool TFrmInclusaoCondicional::AceitaIrregular(const QString& credito, const QString& spc) const {
    if (!BloqCli || !CreditoIrregular(credito, spc))
        return true;
    return Pergunta(QString::fromUtf8("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?"));
}

void TFrmInclusaoCondicional::SaidaCodigo(QLineEdit* campo) {
    // The fields lose the focus as the screen goes: nothing is looked up or asked then.
    if (tratando_ || ui::closing(this) || !isVisible())
        return;
    // A lookup can open a message or move the focus, which makes the field finish editing again.
    // The flag turns that nested call away, and the rollback restores it on return or exception
    // alike.
    const QScopedValueRollback<bool> t(tratando_, true);
    // Only typing sets this mark, so merely passing through a field does not repeat the lookup,
    // the question or, for a seller, the new line.
    const bool campoMudou = campo->isModified();
    if (campoMudou) {
        campo->setModified(false);
        if (campo == codigo_cliente)
            ClienteDigitado();
        else
            VendedorDigitado();
    }
    // Runs even when the code did not change. The name is open only for code 0 still named
    // CONSUMIDOR, which is narrower than the test in ClienteDigitado and has the last word after
    // it.
    if (campo == codigo_cliente)
        NomeEditavel(codigo_cliente->text().trimmed() == u"0" &&
                     nome_cliente->text().trimmed() == u"CONSUMIDOR");
}

void TFrmInclusaoCondicional::NomeEditavel(bool editavel) {
    nome_cliente->setReadOnly(!editavel);
    // Without a focus policy a locked name is also skipped by Tab and by clicks.
    nome_cliente->setFocusPolicy(editavel ? Qt::StrongFocus : Qt::NoFocus);
}

// Clears the work header and the fields together, as neither follows the other: clearing a field
// does not raise textEdited.
void TFrmInclusaoCondicional::LimpaCliente() {
    TmpCondicional1.codigo_cliente.reset();
    TmpCondicional1.nome_cliente.clear();
    for (QLineEdit* e : {codigo_cliente, nome_cliente, endereco, uf, cidade})
        e->clear();
    NomeEditavel(false);
}

// Brings header, fields and focus in line with the typed code. It ends in one of three ways: no
// customer, after an empty, unknown or rejected code; a regular customer, with the focus left
// alone; or an irregular one accepted by the user, with the focus sent to the seller.
// ChecaStatusCliente runs last but for returning in each case, when the customer is settled.
void TFrmInclusaoCondicional::ClienteDigitado() {
    const QString texto = codigo_cliente->text().trimmed();
    if (texto.isEmpty()) {
        LimpaCliente();
        ChecaStatusCliente();
        return;
    }
    const auto codigo = pos::CodigoDigitado(texto);
    // An unreadable code and a code without a customer both come out as nullopt and are refused
    // alike.
    const auto k = codigo ? LeClienteCondicional(c_, *codigo) : std::nullopt;
    if (!k) {
        LimpaCliente();
        Alerta(QString::fromUtf8(kNaoEncontrado));
        // Records that the focus has been placed here on purpose; it is set wherever this method
        // moves the focus itself.
        focoDecidido_ = true;
        VoltaFoco(codigo_cliente);
        ChecaStatusCliente();
        return;
    }
    TmpCondicional1.codigo_cliente = k->codigo;
    TmpCondicional1.nome_cliente = k->nome.left(100);
    nome_cliente->setText(TmpCondicional1.nome_cliente);
    endereco->setText(EnderecoCliente(*k));
    uf->setText(k->estado);
    cidade->setText(k->cidade);
    NomeEditavel(k->codigo == 0);
    // AceitaIrregular makes this same test again. It is needed out here because the focus is to be
    // moved only when the question is really asked, and a plain true from there would not tell.
    if (BloqCli && CreditoIrregular(k->credito, k->spc)) {
        focoDecidido_ = true;
        if (AceitaIrregular(k->credito, k->spc)) {
            codigo_vendedor->setFocus();
        } else {
            LimpaCliente();
            VoltaFoco(codigo_cliente);
        }
    }
    ChecaStatusCliente();
}

void TFrmInclusaoCondicional::ClientePesquisa() {
    TPesquisaDados p;
    PreparaPesquisa(p, QStringLiteral("clientes"), QStringLiteral("nome, codigo, credito, spc"),
                    {QStringLiteral("Nome"), QString::fromUtf8("Código")},
                    QStringLiteral("Pesquisa De Clientes"));
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    // Asked before anything is changed, so cancelling the search or turning the customer down
    // keeps the former customer whole.
    if (!AceitaIrregular(r.FieldText(QStringLiteral("credito")).trimmed(),
                         r.FieldText(QStringLiteral("spc")).trimmed()))
        return;
    const qint64 codigo = *r.FieldInteger(QStringLiteral("codigo"));
    // The displays follow the chosen customer as they follow a typed code.
    const auto k = LeClienteCondicional(c_, codigo);
    // Code and name come from the search result, and only the address fields depend on the second
    // read: if that finds nothing they are blanked, but the customer is still taken.
    TmpCondicional1.codigo_cliente = codigo;
    TmpCondicional1.nome_cliente = r.FieldText(QStringLiteral("nome")).left(100);
    codigo_cliente->setText(QString::number(codigo));
    // Leaves the field unmarked, so that SaidaCodigo does not look the chosen code up and ask
    // about it a second time.
    codigo_cliente->setModified(false);
    nome_cliente->setText(TmpCondicional1.nome_cliente);
    endereco->setText(k ? EnderecoCliente(*k) : QString());
    uf->setText(k ? k->estado : QString());
    cidade->setText(k ? k->cidade : QString());
    NomeEditavel(codigo == 0 && TmpCondicional1.nome_cliente.trimmed() == u"CONSUMIDOR");
    ChecaStatusCliente();
    codigo_vendedor->setFocus();
}

void TFrmInclusaoCondicional::ClienteConsulta() {
    if (codigo_cliente->text().trimmed().isEmpty()) {
        Aviso(QString::fromUtf8("Código Não Informado !"));
        codigo_cliente->setFocus();
        return;
    }
    // Does nothing for an unreadable code or when no ConsultaCadastroCliente has been set.
    if (const auto codigo = pos::CodigoDigitado(codigo_cliente->text().trimmed());
        codigo && ConsultaCadastroCliente)
        ConsultaCadastroCliente(*codigo);
}

void TFrmInclusaoCondicional::VendedorDigitado() {
    const QString texto = codigo_vendedor->text().trimmed();
    // The former seller is dropped before the new code is examined, so an empty or refused code
    // leaves the header without one.
    TmpCondicional1.codigo_vendedor.reset();
    TmpCondicional1.nome_vendedor.clear();
    nome_vendedor->clear();
    if (texto.isEmpty())
        return;
    const auto codigo = pos::CodigoDigitado(texto);
    const auto r = c_.exec(QStringLiteral("select nome from vendedores where codigo = :nCod"),
                           {{QStringLiteral("nCod"), codigo.value_or(-1)}});
    // The first test also covers an unreadable text, which was queried as -1.
    if (!codigo || r.rows() == 0) {
        codigo_vendedor->clear();
        Alerta(QString::fromUtf8(kNaoEncontrado));
        focoDecidido_ = true;
        VoltaFoco(codigo_vendedor);
        return;
    }
    TmpCondicional1.codigo_vendedor = codigo;
    TmpCondicional1.nome_vendedor = r.text(0, 0);
    nome_vendedor->setText(TmpCondicional1.nome_vendedor);
    // Each seller typed starts a line, as "[F2] - Incluir" does; the empty ones go at the finish.
    incluirClick();
    // Set after the new line has been started, so the focus stays where that left it.
    focoDecidido_ = true;
}

void TFrmInclusaoCondicional::VendedorPesquisa() {
    TPesquisaDados p;
    PreparaPesquisa(p, QStringLiteral("vendedores"), QStringLiteral("codigo, nome"),
                    {QString::fromUtf8("Código"), QStringLiteral("Vendedor")},
                    QStringLiteral("Pesquisa De Vendedores"));
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    TmpCondicional1.codigo_vendedor = r.FieldInteger(QStringLiteral("codigo"));
    TmpCondicional1.nome_vendedor = r.FieldText(QStringLiteral("nome"));
    codigo_vendedor->setText(Codigo(TmpCondicional1.codigo_vendedor));
    // Besides sparing a second lookup, this keeps SaidaCodigo from calling VendedorDigitado, which
    // would start a line. A seller chosen in the search fills the header only.
    codigo_vendedor->setModified(false);
    nome_vendedor->setText(TmpCondicional1.nome_vendedor);
}
