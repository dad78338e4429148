/*
 * Builds a form for a receipt, checks it and sends it down one of two printing paths. A customer
 * code, typed or picked in a search dialog, fills the name, which can also be typed freely. The
 * print button copies the fields into a TReciboAvulso, which goes either straight to Impressora or
 * into a page report run by the base window. Date and value are checked just before printing, so
 * the fields may hold incomplete text until then.
 */
#include "receivables/uFrmReciboAvulso.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/PosicaoTela.h"
#include "receivables/ReciboAvulso.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::receivables;

// The constructor leaves this pointer alone; the destructor resets it if it still names the window
// being destroyed, so it does not dangle.
TFrmReciboAvulso* FrmReciboAvulso = nullptr;

namespace {

// Typing turns to capitals as it goes, the cursor kept where it was.
void Maiusculas(QLineEdit* e) {
    // textEdited is emitted for the user's edits but not for setText, so the setText inside does
    // not call this handler again. For the same reason a name filled in by the customer lookup
    // keeps the case it has in the database.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // Read before setText, which moves the cursor to the end; typing in the middle of a word
        // would otherwise throw it there after one letter.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// QPlainTextEdit has no signal for user edits alone, so this one listens to textChanged, which
// also fires for changes made by code. Text already in capitals returns at once and is spared the
// rewrite, since setPlainText resets the cursor and drops the undo history.
void Maiusculas(QPlainTextEdit* e) {
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
        const QString t = e->toPlainText();
        if (t == t.toUpper())
            return;
        QTextCursor c = e->textCursor();
        const int pos = c.position();
        const QSignalBlocker b(e);
        e->setPlainText(t.toUpper());
        c = e->textCursor();
        c.setPosition(pos);
        e->setTextCursor(c);
    });
}

} // namespace

TFrmReciboAvulso::TFrmReciboAvulso(QWidget* parent, db::Connection* conexao, TConfigSistema empresa)
    : TJanelaRelatorio(QStringLiteral("Impressão de Recibo Avulso"), parent, conexao),
      empresa_(std::move(empresa)) {
    setObjectName(QStringLiteral("FrmReciboAvulso"));
    // The parameter was moved into empresa_ above, so the settings are read from the member from
    // here on.
    NomeEmpresa = empresa_.NomeEmpresa;
    auto* abas = new QTabWidget(this);
    auto* aba = new QWidget(abas);
    abas->addTab(aba, QStringLiteral("Emissão de Recibo"));
    auto* g = new QGridLayout(aba);

    auto* cliente = new QGroupBox(QStringLiteral("Dados Do Cliente"), aba);
    auto* gc = new QGridLayout(cliente);
    codigo_cliente = campoNumerico(QStringLiteral("codigo_cliente"), 9);
    nome_cliente = new QLineEdit(cliente);
    nome_cliente->setObjectName(QStringLiteral("nome_cliente"));
    nome_cliente->setMaxLength(45);
    Maiusculas(nome_cliente);
    gc->addWidget(new QLabel(QStringLiteral("Codigo"), cliente), 0, 0);
    gc->addWidget(new QLabel(QStringLiteral("Cliente"), cliente), 0, 1);
    // comBotao fills botaoCliente, null until now, so the lines that use the button have to come
    // after this one.
    gc->addLayout(comBotao(codigo_cliente, botaoCliente), 1, 0);
    // the search button is for the mouse (F6 has no part here): Enter goes from the code to the name
    botaoCliente->setFocusPolicy(Qt::NoFocus);
    gc->addWidget(nome_cliente, 1, 1);
    nome_cliente->setMinimumWidth(300);

    auto* recibo = new QGroupBox(QStringLiteral("Dados do Recibo"), aba);
    auto* gr = new QGridLayout(recibo);
    data_recibo = campoData(QStringLiteral("data_recibo"));
    valor_recibo = new QLineEdit(recibo);
    valor_recibo->setObjectName(QStringLiteral("valor_recibo"));
    valor_recibo->setAlignment(Qt::AlignRight);
    cidade = new QLineEdit(recibo);
    cidade->setObjectName(QStringLiteral("cidade"));
    Maiusculas(cidade);
    referente = new QPlainTextEdit(recibo);
    referente->setObjectName(QStringLiteral("referente"));
    referente->setTabChangesFocus(true);
    Maiusculas(referente);
    gr->addWidget(new QLabel(QStringLiteral("Data Recebimento"), recibo), 0, 0);
    gr->addWidget(new QLabel(QStringLiteral("Valor Recebido"), recibo), 0, 1);
    gr->addWidget(new QLabel(QStringLiteral("Cidade"), recibo), 0, 2);
    gr->addWidget(data_recibo, 1, 0);
    gr->addWidget(valor_recibo, 1, 1);
    gr->addWidget(cidade, 1, 2);
    gr->addWidget(new QLabel(QStringLiteral("Referente a"), recibo), 2, 0, 1, 3);
    gr->addWidget(referente, 3, 0, 1, 3);

    imprimir = new QPushButton(QStringLiteral("Imprimir Recibo"), aba);
    imprimir->setObjectName(QStringLiteral("imprimir"));
    g->addWidget(cliente, 0, 0);
    g->addWidget(recibo, 1, 0);
    g->addWidget(imprimir, 2, 0, Qt::AlignRight);
    auto* fora = new QGridLayout(this);
    fora->addWidget(abas, 0, 0);

    Impressora.setShowDialog(true);
    ui::connectGuarded(botaoCliente, &QToolButton::clicked, this,
                       [this] { codigo_clientePropertiesButtonClick(); });
    ui::connectGuarded(codigo_cliente, &QLineEdit::editingFinished, this,
                       [this] { codigo_clientePropertiesEditValueChanged(); });
    // Text that parses as a number is rewritten in the receipt's format; other text stays as typed
    // and is refused in imprimirClick.
    ui::connectGuarded(valor_recibo, &QLineEdit::editingFinished, this, [this] {
        if (const auto v = parseScreenDecimal(valor_recibo->text()))
            valor_recibo->setText(ValorReciboAvulso(*v));
    });
    ui::connectGuarded(imprimir, &QPushButton::clicked, this, [this] { imprimirClick(); });
    instalaTeclas();
}

TFrmReciboAvulso::~TFrmReciboAvulso() {
    tulvar::ui::markClosing(this);
    if (FrmReciboAvulso == this)
        FrmReciboAvulso = nullptr;
}

void TFrmReciboAvulso::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; the window then keeps the place the user gave it.
    if (!e->spontaneous())
        CentraNaArea(this);
    codigo_cliente->setFocus();
}

// Keeps Enter for line breaks in the description, whatever the base class would decide for that
// widget.
bool TFrmReciboAvulso::enterAvanca(QWidget* w) const {
    return w != referente && TJanelaRelatorio::enterAvanca(w);
}

void TFrmReciboAvulso::codigo_clientePropertiesButtonClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("clientes"), QStringLiteral("fantasia"));
    p.TipoPesquisa = pdAvancada;
    // One string holds the whole column list. The headings below follow its order, and codigo and
    // nome are read back by name once a row is chosen.
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, fantasia, codigo, credito, spc")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                                       QStringLiteral("Código"), QStringLiteral("Credito"),
                                       QStringLiteral("SPC")};
    p.GridPesquisa.NumeroColunas = 5;
    // a whole name in view, not cut after a few letters
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("320"), QStringLiteral("160")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    if (!p.Execute())
        return;
    const QSignalBlocker b(codigo_cliente);
    codigo_cliente->setText(
        QString::number(p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")).value_or(0)));
    nome_cliente->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
}

// Looks up the name when editing of the code ends. An empty code leaves the name as it is, so a
// receipt can be made out to someone with no customer record.
void TFrmReciboAvulso::codigo_clientePropertiesEditValueChanged() {
    const QString texto = codigo_cliente->text().trimmed();
    if (texto.isEmpty())
        return;
    const db::Result r = conexao().exec(QStringLiteral("SELECT nome FROM clientes WHERE codigo = :nCod"),
                                        {{QStringLiteral("nCod"), texto.toLongLong()}});
    if (!r.isEmpty()) {
        nome_cliente->setText(r.text(0, 0));
        return;
    }
    {
        // The code is emptied before the message appears: if a change of focus ends editing once
        // more, the handler finds an empty field and returns instead of warning twice.
        const QSignalBlocker b(codigo_cliente);
        codigo_cliente->clear();
    }
    nome_cliente->clear();
    Alerta(QStringLiteral("Código não Encontrado!"));
    codigo_cliente->setFocus();
}

void TFrmReciboAvulso::imprimirClick() {
    const auto dia = data(data_recibo);
    if (!dia) {
        Alerta(QStringLiteral("Data Não Informada !"));
        data_recibo->setFocus();
        return;
    }
    const auto valor = parseScreenDecimal(valor_recibo->text());
    // Zero is refused in the same way as text that does not parse.
    if (!valor || valor->sign() == 0) {
        Alerta(QStringLiteral("Valor Não Informado !"));
        valor_recibo->setFocus();
        return;
    }
    TReciboAvulso r;
    r.codigo_cliente = codigo_cliente->text();
    r.nome_cliente = nome_cliente->text();
    r.data = *dia;
    r.valor = *valor;
    r.cidade = cidade->text();
    r.referente = referente->toPlainText();
    // Yes prints straight through Impressora and ends here; no builds the page report, which also
    // takes the connection.
    if (Pergunta(QStringLiteral("Deseja Imprimir na Matricial?"))) {
        ImprimeReciboAvulsoMatricial(Impressora, empresa_, r);
        return;
    }
    report::Report rel = PreparaReciboAvulso(conexao(), empresa_, r);
    Executa(rel);
}
