/*
 * Builds the header panel out of two row widgets stacked in a vertical layout, the salesperson's
 * with the search above the customer's. Disposicao shows or hides the first row as a whole and
 * fixes the panel's height to match; the constructor leaves that row hidden. No signals are
 * connected here, so the search and account buttons do nothing by themselves.
 */
#include "receivables/PainelClienteRecebimento.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tulvar::receivables {

namespace {

// A width of 0 leaves the size to the layout, which lets the name fields stretch; a positive one
// fixes it.
QLineEdit* Campo(QWidget* pai, const char* nome, int largura = 0) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

// Without a focus policy, a click on the button leaves the cursor in the field being typed in.
QToolButton* BotaoCampo(QWidget* pai, const char* nome) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Returns the row's widget and hands its layout back through `h` for the caller to fill. The
// widget in between is what allows a whole row to be hidden with one call.
QWidget* Linha(QVBoxLayout* painel, QWidget* pai, QHBoxLayout*& h) {
    auto* linha = new QWidget(pai);
    h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(linha);
    return linha;
}

} // namespace

TPainelClienteRecebimento::TPainelClienteRecebimento(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 6);

    QHBoxLayout* h = nullptr;
    linhaVendedor_ = Linha(v, this, h);
    h->addWidget(new QLabel(QStringLiteral("Vendedor"), linhaVendedor_));
    codigo_vendedor = Campo(linhaVendedor_, "codigo_vendedor", 90);
    codigo_vendedor->setMaxLength(9);
    codigo_vendedor->setToolTip(QStringLiteral("[F6] - Pesquisar Código"));
    h->addWidget(codigo_vendedor);
    codigo_vendedorBotao = BotaoCampo(linhaVendedor_, "codigo_vendedorBotao");
    h->addWidget(codigo_vendedorBotao);
    nome_vendedor = Campo(linhaVendedor_, "nome_vendedor");
    nome_vendedor->setReadOnly(true);
    nome_vendedor->setFocusPolicy(Qt::NoFocus);
    h->addWidget(nome_vendedor, 1);
    h->addWidget(new QLabel(QStringLiteral("Campo Pesquisa"), linhaVendedor_));
    campo_pesquisa = new QComboBox(linhaVendedor_);
    campo_pesquisa->setObjectName(QStringLiteral("campo_pesquisa"));
    campo_pesquisa->addItems(
        {QStringLiteral("NENHUM"), QStringLiteral("DOCUMENTO"), QStringLiteral("NUMERO PROTOCOLO")});
    h->addWidget(campo_pesquisa);
    h->addWidget(new QLabel(QStringLiteral("Valor Pesquisa"), linhaVendedor_));
    valor_pesquisa = Campo(linhaVendedor_, "valor_pesquisa", 150);
    h->addWidget(valor_pesquisa);
    valor_pesquisaBotao = BotaoCampo(linhaVendedor_, "valor_pesquisaBotao");
    h->addWidget(valor_pesquisaBotao);

    // From here on `h` is the layout of the customer's row; what is added below no longer lands in
    // the salesperson's.
    QWidget* linhaCliente = Linha(v, this, h);
    h->addWidget(new QLabel(QStringLiteral("Cliente"), linhaCliente));
    codigo_cliente = Campo(linhaCliente, "codigo_cliente", 90);
    codigo_cliente->setMaxLength(9);
    codigo_cliente->setToolTip(QStringLiteral("[F6] - Pesquisar Código"));
    h->addWidget(codigo_cliente);
    codigo_clienteBotao = BotaoCampo(linhaCliente, "codigo_clienteBotao");
    h->addWidget(codigo_clienteBotao);
    nome_cliente = Campo(linhaCliente, "nome_cliente");
    nome_cliente->setReadOnly(true);
    nome_cliente->setFocusPolicy(Qt::NoFocus);
    h->addWidget(nome_cliente, 1);
    abrir_conta = new QPushButton(QStringLiteral("Abrir &Conta"), linhaCliente);
    abrir_conta->setObjectName(QStringLiteral("abrir_conta"));
    h->addWidget(abrir_conta);
    abrir_gaveta = new QPushButton(QStringLiteral("Abrir &Gaveta"), linhaCliente);
    abrir_gaveta->setObjectName(QStringLiteral("abrir_gaveta"));
    h->addWidget(abrir_gaveta);
    Disposicao(false);
}

// The height is fixed, so it has to change together with the row: showing the row alone would
// squeeze both into 65 pixels.
void TPainelClienteRecebimento::Disposicao(bool selecionarVendedor) {
    linhaVendedor_->setVisible(selecionarVendedor);
    setFixedHeight(selecionarVendedor ? 121 : 65);
}

// isHidden tells what Disposicao asked for, while isVisible would stay false until the panel
// itself is on the screen.
bool TPainelClienteRecebimento::linhaVendedorVisivel() const {
    return !linhaVendedor_->isHidden();
}

} // namespace tulvar::receivables
