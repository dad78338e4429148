/*
 * Shows the dialog in which bank slip settings are checked and changed before slips are generated,
 * and registers it with the sales code. The constructor builds the widgets; the first show loads
 * the accounts and then the settings, either those already written for the slips or the station's.
 * Mostra and Editado are mirror images that carry a settings record to the widgets and back, so a
 * new setting has to be added to both. Confirming stores the edited record through the same source
 * object it was read from.
 */
#include "payables/uFrmConfiguracaoBoleto.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "pos/PagamentoVendaGravada.h"
#include "pos/ParcelamentoPagamento.h"
#include "shell/EditorValor.h"
#include "shell/ParametrosEstacao.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The length limit applies to text set by code as well as to typing: QLineEdit cuts anything
// longer.
QLineEdit* Linha(QWidget* pai, const char* nome, int tamanho) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    return e;
}

// Negative day counts are accepted. A value outside -9999 to 9999 set by code is brought to the
// nearer limit by the spin box.
QSpinBox* Dias(QWidget* pai, const char* nome) {
    auto* s = new QSpinBox(pai);
    s->setObjectName(QLatin1String(nome));
    s->setRange(-9999, 9999);
    s->setValue(1);
    return s;
}

TEditorValor* Taxa(QWidget* pai, const char* nome) {
    auto* e = new TEditorValor(nome, pai);
    e->Mostra(Decimal(0, 2));
    return e;
}

// Each entry has a visible text and a separate value kept as item data. Editado reads the value,
// so "Úteis" on the screen is "U" in the settings.
QComboBox* Escolha(QWidget* pai, const char* nome, const QList<QPair<QString, QString>>& itens) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const auto& [texto, valor] : itens)
        c->addItem(texto, valor);
    return c;
}

// Selects by stored value, not by visible text. An unknown value falls back to the first entry if
// that entry is the blank one, and otherwise to no selection: "03" in dbModalidade selects the
// blank entry, while an unlisted layout gives index -1. Reading the combo back then yields an
// empty string in both cases.
void Escolhe(QComboBox* c, const QString& valor) {
    const int i = c->findData(valor);
    c->setCurrentIndex(i >= 0 ? i : (c->count() && c->itemData(0).toString().isEmpty() ? 0 : -1));
}

} // namespace

TFrmConfiguracaoBoleto::TFrmConfiguracaoBoleto(db::Connection& conexao, int estacao,
                                               TOrigemConfiguracaoBoleto& boletos, QWidget* parent)
    : QDialog(parent), Boletos(boletos), conexao_(conexao), estacao_(estacao) {
    setObjectName(S("FrmConfiguracaoBoleto"));
    setWindowTitle(S("Gerar Boletos"));
    // Must come before the connections, since it creates the widgets they refer to. Data is not
    // read here but on the first show.
    MontaTela();
    ui::connectGuarded(codigo_conta, &QComboBox::activated, this,
                       [this](int) { codigo_contaPropertiesEditValueChanged(); });
    ui::connectGuarded(desconto_em_reais, &QCheckBox::toggled, this,
                       [this](bool) { desconto_em_reaisClick(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmConfiguracaoBoleto::ConfirmarClick);
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmConfiguracaoBoleto::CancelarClick);
}

void TFrmConfiguracaoBoleto::MontaTela() {
    auto* raiz = new QVBoxLayout(this);

    auto* banco = new QGroupBox(S("Informações Bancárias"), this);
    codigo_conta = new QComboBox(banco);
    codigo_conta->setObjectName(S("codigo_conta"));
    // A table as the popup lets each account show several columns, and the minimum width allows
    // the popup to be wider than the combo. Other methods cast the view back to QTableView, so the
    // type must stay the same.
    auto* lista = new QTableView(codigo_conta);
    lista->verticalHeader()->hide();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->horizontalHeader()->setStretchLastSection(true);
    lista->setMinimumWidth(520);
    codigo_conta->setView(lista);
    (new QVBoxLayout(banco))->addWidget(codigo_conta);
    raiz->addWidget(banco);

    auto* cobranca = new QGroupBox(S("Informações Sobre a Cobrança"), this);
    auto* gc = new QGridLayout(cobranca);
    mensagem_local_pagamento = Linha(cobranca, "mensagem_local_pagamento", 250);
    especie = Linha(cobranca, "especie", 3);
    moeda = Linha(cobranca, "moeda", 3);
    dbaceite = Escolha(cobranca, "dbaceite", {{S("SIM"), S("SIM")}, {S("NÃO"), S("NÃO")}});
    DBcarteira = Linha(cobranca, "DBcarteira", 3);
    dbModalidade =
        Escolha(cobranca, "dbModalidade", {{QString(), QString()}, {S("01"), S("01")}, {S("02"), S("02")}});
    gc->addWidget(new QLabel(S("Mensagem para Local de Pagamento"), cobranca), 0, 0, 1, 5);
    gc->addWidget(mensagem_local_pagamento, 1, 0, 1, 5);
    // Label and editor are kept as a pair, and the position in the list is the grid column. A new
    // editor needs just one more entry here.
    const QList<QPair<const char*, QWidget*>> linha = {{"Espécie Doc.", especie},
                                                       {"Moeda", moeda},
                                                       {"Aceite", dbaceite},
                                                       {"Carteira", DBcarteira},
                                                       {"Modalidade", dbModalidade}};
    for (int i = 0; i < linha.size(); ++i) {
        gc->addWidget(new QLabel(S(linha[i].first), cobranca), 2, i);
        gc->addWidget(linha[i].second, 3, i);
    }
    raiz->addWidget(cobranca);

    auto* acrescimos = new QGroupBox(S("Acréscimos\\Descontos"), this);
    auto* ga = new QGridLayout(acrescimos);
    valor_juros_mora = Taxa(acrescimos, "valor_juros_mora");
    valor_porc_juros_multa = Taxa(acrescimos, "valor_porc_juros_multa");
    valor_porc_desconto = Taxa(acrescimos, "valor_porc_desconto");
    valor_porc_abatimento = Taxa(acrescimos, "valor_porc_abatimento");
    lblDesconto = new QLabel(S("%"), acrescimos);
    lblDesconto->setObjectName(S("lblDesconto"));
    dias_protesto = Dias(acrescimos, "dias_protesto");
    dias_multa = Dias(acrescimos, "dias_multa");
    dias_desconto = Dias(acrescimos, "dias_desconto");
    dias_abatimento = Dias(acrescimos, "dias_abatimento");
    TIPO_DIAS_PROTESTO =
        Escolha(acrescimos, "TIPO_DIAS_PROTESTO", {{S("Corridos"), S("C")}, {S("Úteis"), S("U")}});
    const QList<QPair<const char*, QWidget*>> taxas = {{"Mora", valor_juros_mora},
                                                       {"Multa", valor_porc_juros_multa},
                                                       {"Desconto", valor_porc_desconto},
                                                       {"Abatimento", valor_porc_abatimento}};
    const QList<QPair<const char*, QWidget*>> dias = {{"Dias Protestar", dias_protesto},
                                                      {"(+) Dias Multa", dias_multa},
                                                      {"(-) Dias Desconto", dias_desconto},
                                                      {"(-) Dias Abatimento", dias_abatimento},
                                                      {"Protestar Dias", TIPO_DIAS_PROTESTO}};
    for (int i = 0; i < taxas.size(); ++i) {
        ga->addWidget(new QLabel(S(taxas[i].first), acrescimos), 0, i);
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(taxas[i].second);
        // The discount gets the label held in a member because desconto_em_reaisClick rewrites its
        // text; the other three keep a fixed percent sign.
        caixa->addWidget(taxas[i].second == valor_porc_desconto ? lblDesconto
                                                                : new QLabel(S("%"), acrescimos));
        ga->addLayout(caixa, 1, i);
    }
    for (int i = 0; i < dias.size(); ++i) {
        ga->addWidget(new QLabel(S(dias[i].first), acrescimos), 2, i);
        ga->addWidget(dias[i].second, 3, i);
    }
    raiz->addWidget(acrescimos);

    auto* mensagens = new QGroupBox(S("Mensagens \\ Instruções"), this);
    auto* gm = new QGridLayout(mensagens);
    mensagem = new QPlainTextEdit(mensagens);
    mensagem->setObjectName(S("mensagem"));
    // Tab moves to the next widget instead of being typed into the text.
    mensagem->setTabChangesFocus(true);
    gm->addWidget(mensagem, 0, 0, 3, 1);
    gm->addWidget(new QLabel(S("Códigos Instruções"), mensagens), 0, 1);
    // One validator serves the three editors. It accepts digits or nothing at all, and it
    // restricts typing, not text set by code.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), this);
    dbinstrucao1 = Linha(mensagens, "dbinstrucao1", 100);
    dbinstrucao2 = Linha(mensagens, "dbinstrucao2", 100);
    dbinstrucao3 = Linha(mensagens, "dbinstrucao3", 100);
    auto* instrucoes = new QHBoxLayout;
    for (QLineEdit* e : {dbinstrucao1, dbinstrucao2, dbinstrucao3}) {
        e->setValidator(digitos);
        instrucoes->addWidget(e);
    }
    gm->addLayout(instrucoes, 1, 1);
    raiz->addWidget(mensagens);

    auto* leiaute = new QGroupBox(S("LayOut"), this);
    auto* gl = new QHBoxLayout(leiaute);
    layout = Escolha(leiaute, "layout",
                     {{S("Padrao"), S("Padrao")},
                      {S("Carne"), S("Carne")},
                      {S("Fatura"), S("Fatura")},
                      {S("PadraoEntrega"), S("PadraoEntrega")}});
    desconto_em_reais = new QCheckBox(S("Utilizar desconto em reais ?"), leiaute);
    desconto_em_reais->setObjectName(S("desconto_em_reais"));
    gl->addWidget(layout);
    gl->addWidget(desconto_em_reais);
    raiz->addWidget(leiaute);

    auto* botoes = new QHBoxLayout;
    Confirmar = new QPushButton(S("&Confirmar"), this);
    Confirmar->setObjectName(S("Confirmar"));
    Cancelar = new QPushButton(S("C&ancelar"), this);
    Cancelar->setObjectName(S("Cancelar"));
    botoes->addStretch();
    botoes->addWidget(Confirmar);
    botoes->addWidget(Cancelar);
    raiz->addLayout(botoes);
    // Has to stay at the end, as findChildren sees only widgets that already exist. The message
    // editor is left out so that Enter still starts a new line there.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != mensagem)
            w->installEventFilter(this);
}

void TFrmConfiguracaoBoleto::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can receive more than one show event. The flag limits loading to the first, so a
    // later one does not overwrite what the user has typed.
    if (!mostrado_) {
        mostrado_ = true;
        ui::guarded([&] { FormShow(); });
    }
}

bool TFrmConfiguracaoBoleto::eventFilter(QObject* o, QEvent* e) {
    // Returning true consumes the key once the focus has been moved on; otherwise the widget
    // handles the key as usual.
    if (e->type() == QEvent::KeyPress && ui::enterMovesOn(this, static_cast<QKeyEvent*>(e)))
        return true;
    return QDialog::eventFilter(o, e);
}

// Fills the account list first and the settings second, because Mostra finds the account by
// searching the model installed here.
void TFrmConfiguracaoBoleto::FormShow() {
    auto* m = new QStandardItemModel(0, 5, codigo_conta);
    m->setHorizontalHeaderLabels({S("Nº  Conta"), S("Digito AG."), S("Conta"), S("Banco"), S("Código")});
    const auto contas = conexao_.exec(S("SELECT *FROM CONTAS ORDER BY codigo"));
    for (int i = 0; i < contas.rows(); ++i) {
        QList<QStandardItem*> l;
        for (const char* col : {"n_conta", "digito_agencia", "nome_conta", "nome_banco", "codigo"})
            l << new QStandardItem(contas.text(i, S(col)).trimmed());
        // The numeric code travels on the first cell of the row under Qt::UserRole, where Mostra,
        // Editado and the account handler look for it. A null code becomes 0.
        l.first()->setData(contas.integer(i, S("codigo")).value_or(0), Qt::UserRole);
        m->appendRow(l);
    }
    codigo_conta->setModel(m);
    // Column 2, the account name, is what the closed combo displays. Column 4 holds the code as
    // text and is hidden; that must follow setModel, because the view has no columns before it.
    codigo_conta->setModelColumn(2);
    static_cast<QTableView*>(codigo_conta->view())->hideColumn(4);
    // Settings already written for these slips win; the station's are used only when there are
    // none.
    const auto escrito = Boletos.Le(conexao_);
    TConfiguracaoBoleto b = escrito ? *escrito : ConfiguracaoDaEstacao(conexao_, estacao_);
    // The stored modality is kept by a confirmation with none chosen; the editor starts empty.
    b.modalidade.clear();
    Mostra(b);
    codigo_conta->setFocus();
}

void TFrmConfiguracaoBoleto::Mostra(const TConfiguracaoBoleto& b) {
    // Stays -1, meaning no account selected, when the settings name no account or one that is not
    // in the list.
    int conta = -1;
    auto* m = static_cast<QStandardItemModel*>(codigo_conta->model());
    for (int i = 0; b.codigoConta && i < m->rowCount(); ++i)
        if (m->item(i, 0)->data(Qt::UserRole).toLongLong() == *b.codigoConta)
            conta = i;
    // Setting the index by code does not emit activated, so the account's own payment message does
    // not replace the stored one shown on the next line.
    codigo_conta->setCurrentIndex(conta);
    mensagem_local_pagamento->setText(b.mensagemLocalPagamento);
    especie->setText(b.especie);
    moeda->setText(b.moeda);
    Escolhe(dbaceite, b.aceite);
    DBcarteira->setText(b.carteira);
    Escolhe(dbModalidade, b.modalidade);
    // The rates are shown with two decimals, an exact half going to the even digit: 0.125 appears
    // as 0.12 and 0.375 as 0.38.
    valor_juros_mora->Mostra(b.valorJurosMora.rounded(2, Rounding::HalfEven));
    valor_porc_juros_multa->Mostra(b.valorPorcJurosMulta.rounded(2, Rounding::HalfEven));
    valor_porc_desconto->Mostra(b.valorPorcDesconto.rounded(2, Rounding::HalfEven));
    valor_porc_abatimento->Mostra(b.valorPorcAbatimento.rounded(2, Rounding::HalfEven));
    dias_protesto->setValue(b.diasProtesto);
    dias_multa->setValue(b.diasMulta);
    dias_desconto->setValue(b.diasDesconto);
    dias_abatimento->setValue(b.diasAbatimento);
    Escolhe(TIPO_DIAS_PROTESTO, b.tipoDiasProtesto);
    mensagem->setPlainText(b.mensagem);
    dbinstrucao1->setText(b.instrucao1);
    dbinstrucao2->setText(b.instrucao2);
    dbinstrucao3->setText(b.instrucao3);
    Escolhe(layout, b.layout);
    desconto_em_reais->setChecked(b.descontoEmReais);
    // Called directly because toggled is emitted only when the state changes; if the box already
    // had this state, the label would not be refreshed.
    desconto_em_reaisClick();
}

// Reads the widgets back into a new record. With no account selected, codigoConta keeps its
// initial state, and a combo without a selection gives an empty string. The rate editors must have
// been concluded first, as ConfirmarClick does, for Valor to reflect what was typed.
TConfiguracaoBoleto TFrmConfiguracaoBoleto::Editado() const {
    TConfiguracaoBoleto b;
    const auto* m = static_cast<const QStandardItemModel*>(codigo_conta->model());
    if (codigo_conta->currentIndex() >= 0)
        b.codigoConta = m->item(codigo_conta->currentIndex(), 0)->data(Qt::UserRole).toLongLong();
    b.mensagemLocalPagamento = mensagem_local_pagamento->text();
    b.especie = especie->text();
    b.moeda = moeda->text();
    b.aceite = dbaceite->currentData().toString();
    b.carteira = DBcarteira->text();
    b.modalidade = dbModalidade->currentData().toString();
    b.valorJurosMora = valor_juros_mora->Valor();
    b.valorPorcJurosMulta = valor_porc_juros_multa->Valor();
    b.valorPorcDesconto = valor_porc_desconto->Valor();
    b.valorPorcAbatimento = valor_porc_abatimento->Valor();
    b.diasProtesto = dias_protesto->value();
    b.diasMulta = dias_multa->value();
    b.diasDesconto = dias_desconto->value();
    b.diasAbatimento = dias_abatimento->value();
    b.tipoDiasProtesto = TIPO_DIAS_PROTESTO->currentData().toString();
    b.mensagem = mensagem->toPlainText();
    b.instrucao1 = dbinstrucao1->text();
    b.instrucao2 = dbinstrucao2->text();
    b.instrucao3 = dbinstrucao3->text();
    b.layout = layout->currentData().toString();
    b.descontoEmReais = desconto_em_reais->isChecked();
    return b;
}

// Runs when the user picks an account and brings in that account's payment message. It overwrites
// the text on the screen, unless the account's message is blank, in which case the current text
// stays.
void TFrmConfiguracaoBoleto::codigo_contaPropertiesEditValueChanged() {
    const auto* m = static_cast<const QStandardItemModel*>(codigo_conta->model());
    if (codigo_conta->currentIndex() < 0)
        return;
    const QString texto = MensagemLocalDaConta(
        conexao_, m->item(codigo_conta->currentIndex(), 0)->data(Qt::UserRole).toLongLong());
    if (!texto.trimmed().isEmpty())
        mensagem_local_pagamento->setText(texto);
}

// Changes the unit shown beside the discount and nothing else: 5,00 stays 5,00 and merely goes
// from percent to reais.
void TFrmConfiguracaoBoleto::desconto_em_reaisClick() {
    lblDesconto->setText(desconto_em_reais->isChecked() ? S("R$") : S("%"));
}

// Concludes the four rate editors in turn and stops at the first that refuses, leaving the dialog
// open with nothing stored.
void TFrmConfiguracaoBoleto::ConfirmarClick() {
    for (TEditorValor* e :
         {valor_juros_mora, valor_porc_juros_multa, valor_porc_desconto, valor_porc_abatimento})
        if (!e->Conclui())
            return;
    ConfirmaConfiguracao(conexao_, Boletos, Editado());
    // Set after the settings have been stored, so if storing throws, the dialog is neither marked
    // as confirmed nor closed.
    Confirmado = true;
    accept();
}

void TFrmConfiguracaoBoleto::CancelarClick() {
    reject();
}

namespace tulvar::payables {

// Runs the dialog until it closes and tells whether it was confirmed. The handle is tested before
// Confirmado is read, so a dialog that no longer exists counts as not confirmed.
bool ConfiguraBoleto(db::Connection& c, int estacao, TOrigemConfiguracaoBoleto& boletos, QWidget* parent) {
    ui::Modal<TFrmConfiguracaoBoleto> d(c, estacao, boletos, parent);
    d.exec();
    return d && d->Confirmado;
}

void InstalaConfiguracoesBoleto() {
    // A function rather than a number, so the station is looked up each time the dialog opens and
    // not when the hooks are installed. It gives 0 while there is no main menu.
    auto estacao = [] { return FrmMenu ? NumeroEstacao(FrmMenu->nParametrosEstacao) : 0; };
    // The source object is held in a local variable because the dialog works on it by reference;
    // it has to live until the modal call returns. The result of the dialog is not passed on.
    pos::InstalaConfiguracaoBoleto([estacao](db::Connection& c, const QString& tabela) {
        const auto origem = OrigemTabelaBoleto(tabela);
        ConfiguraBoleto(c, estacao(), *origem, QApplication::activeWindow());
    });
    // Same arrangement for a single sale, with the source made from the sale number instead of a
    // table name.
    pos::InstalaConfiguracaoBoletoVenda([estacao](db::Connection& c, int numeroVenda) {
        const auto origem = OrigemBoletoVenda(numeroVenda);
        ConfiguraBoleto(c, estacao(), *origem, QApplication::activeWindow());
    });
}

} // namespace tulvar::payables
