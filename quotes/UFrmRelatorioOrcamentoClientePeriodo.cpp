/*
 * Collects the filter of a customer's quote report, checks it and runs the report. The customer
 * comes from a typed code, looked up when the field is finished, or from the search dialog, which
 * fills code and name together. Confirming requires a code and two valid dates, packs the fields
 * into a TFiltroRelatorioOrcamentos and hands it to RelatorioOrcamentosCliente. Buttons and keys
 * run through the ui guard, and the connection is borrowed, so it must outlive the screen.
 */
#include "quotes/UFrmRelatorioOrcamentoClientePeriodo.h"

#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/RelatorioOrcamentoCliente.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using namespace tulvar;
using namespace tulvar::quotes;

// Cleared by the destructor of the instance it points to.
TFrmRelatorioOrcamentoClientePeriodo* FrmRelatorioOrcamentoClientePeriodo = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A date field that may be left empty, typed digit after digit.
QLineEdit* Data(QWidget* pai, const char* nome) {
    auto* d = new QLineEdit(pai);
    d->setObjectName(QLatin1String(nome));
    // With this mask an untouched field does not read as an empty string: its text is "//". Test
    // for a date with Valor, not with isEmpty.
    d->setInputMask(S("99/99/9999"));
    return d;
}
// The date typed, or none (empty or not a date).
QDate Valor(const QLineEdit* d) {
    // An untouched, half-typed or impossible date, such as 31/02/2024, gives an invalid QDate, so
    // callers test isValid before using it.
    return QDate::fromString(d->text(), S("dd/MM/yyyy"));
}

} // namespace

TFrmRelatorioOrcamentoClientePeriodo::TFrmRelatorioOrcamentoClientePeriodo(db::Connection& conexao,
                                                                           int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(S("FrmRelatorioOrcamentoClientePeriodo"));
    setWindowTitle(S("Relatório"));
    auto* g = new QGridLayout(this);
    codigo = new QLineEdit(this);
    codigo->setObjectName(S("codigo"));
    codigo->setMaxLength(9);
    // Digits only and at most nine of them, so the toLongLong calls on this field can neither
    // overflow nor meet a sign or a letter.
    codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), codigo));
    codigo->setToolTip(S("[F6] - Pesquisar Código"));
    pesquisa = new QPushButton(S("..."), this);
    pesquisa->setObjectName(S("pesquisa"));
    // A click on the button leaves the focus in the code field, so half-typed text is not looked
    // up, with its possible alert, before the search opens.
    pesquisa->setFocusPolicy(Qt::NoFocus);
    nome = new QLineEdit(this);
    nome->setObjectName(S("nome"));
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    de = Data(this, "de");
    ate = Data(this, "ate");
    vencimento = Data(this, "vencimento");
    titulo = new QLineEdit(this);
    titulo->setObjectName(S("titulo"));
    // The current grid row; the last widget of a row advances it, so a new field must keep the l++
    // on the final cell.
    int l = 0;
    g->addWidget(new QLabel(S("Código"), this), l, 0);
    auto* lc = new QHBoxLayout;
    lc->addWidget(codigo);
    lc->addWidget(pesquisa);
    g->addLayout(lc, l, 1);
    g->addWidget(new QLabel(S("Nome"), this), l, 2);
    g->addWidget(nome, l++, 3);
    g->addWidget(new QLabel(S("De"), this), l, 0);
    g->addWidget(de, l, 1);
    g->addWidget(new QLabel(S("Até"), this), l, 2);
    g->addWidget(ate, l++, 3);
    g->addWidget(new QLabel(S("Vencimento"), this), l, 0);
    g->addWidget(vencimento, l++, 1);
    g->addWidget(new QLabel(S("Titulo"), this), l, 0);
    g->addWidget(titulo, l++, 1, 1, 3);
    auto* mostra = new QGroupBox(S("Mostrar Valor:"), this);
    mostra->setObjectName(S("mostrar_valor"));
    auto* lm = new QHBoxLayout(mostra);
    // Sharing the group box as parent makes the three buttons exclude each other. One is checked
    // from the start, so a choice is present whenever the report is confirmed.
    mostraVista = new QRadioButton(S("Vista"), mostra);
    mostraPrazo = new QRadioButton(S("Prazo"), mostra);
    mostraTodos = new QRadioButton(S("Todos"), mostra);
    for (QRadioButton* r : {mostraVista, mostraPrazo, mostraTodos})
        lm->addWidget(r);
    mostraTodos->setChecked(true);
    g->addWidget(mostra, l++, 0, 1, 4);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    confirmar = new QPushButton(S("&Confirmar"), this);
    confirmar->setObjectName(S("confirmar"));
    cancelar = new QPushButton(S("C&ancelar"), this);
    cancelar->setObjectName(S("cancelar"));
    lb->addWidget(confirmar);
    lb->addWidget(cancelar);
    g->addLayout(lb, l, 0, 1, 4);

    ui::connectGuarded(codigo, &QLineEdit::editingFinished, this,
                       &TFrmRelatorioOrcamentoClientePeriodo::codigoPropertiesEditValueChanged);
    ui::connectGuarded(pesquisa, &QPushButton::clicked, this,
                       &TFrmRelatorioOrcamentoClientePeriodo::codigoPropertiesButtonClick);
    ui::connectGuarded(confirmar, &QPushButton::clicked, this,
                       &TFrmRelatorioOrcamentoClientePeriodo::confirmarClick);
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);
    // Only the typed fields are filtered; the radio buttons and the two push buttons keep Qt's own
    // key handling.
    for (QWidget* w : std::initializer_list<QWidget*>{codigo, de, ate, vencimento, titulo})
        w->installEventFilter(this);
    codigo->setFocus();
}

TFrmRelatorioOrcamentoClientePeriodo::~TFrmRelatorioOrcamentoClientePeriodo() {
    ui::markClosing(this);
    // Checked first, so that destroying one instance does not clear the pointer to another.
    if (FrmRelatorioOrcamentoClientePeriodo == this)
        FrmRelatorioOrcamentoClientePeriodo = nullptr;
}

// Gives the typed fields their keys: F6 searches from the code field, Enter walks to the next
// field and Escape closes the screen. Returning true keeps the key from the field itself.
bool TFrmRelatorioOrcamentoClientePeriodo::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == codigo && k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier) {
            ui::guarded([this] { codigoPropertiesButtonClick(); });
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // Moving on from the code field ends its editing, and that is what triggers the
            // customer lookup.
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Keeps the name in step with the code. An empty code clears the name quietly; an unknown one
// clears it, warns and returns the focus, leaving the typed digits there to be corrected.
void TFrmRelatorioOrcamentoClientePeriodo::codigoPropertiesEditValueChanged() {
    const QString t = codigo->text().trimmed();
    if (t.isEmpty()) {
        nome->clear();
        return;
    }
    const auto k = LeClienteOrcamento(conexao_, t.toLongLong());
    if (!k) {
        nome->clear();
        Alerta(S("Código Não Encontrado !"));
        codigo->setFocus();
        return;
    }
    // A person's name, a company's trade name (its name when it has none).
    nome->setText(NomeClienteOrcamento(*k, k->nome));
}

// Cancelling the search leaves code and name as they were. The name shown is the row's own nome,
// while a typed code goes through NomeClienteOrcamento and may show the trade name.
void TFrmRelatorioOrcamentoClientePeriodo::codigoPropertiesButtonClick() {
    TPesquisaDados p;
    p.setConnection(&conexao_);
    p.TabelaPesquisa.Nome = S("clientes");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, fantasia, pessoa")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Nome"), S("Fantasia"), S("Pessoa")};
    p.GridPesquisa.NumeroColunas = 4;
    p.TituloPesquisa = S("Pesquisa De Clientes");
    p.TipoPesquisa = pdAvancada;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    {
        // No signal of the field fires while the code is set, so nothing reacts to it before the
        // name below is filled in. The inner block ends the silence at once.
        const QSignalBlocker b(codigo);
        codigo->setText(r.FieldText(S("codigo")).trimmed());
    }
    nome->setText(r.FieldText(S("nome")));
    confirmar->setFocus();
}

void TFrmRelatorioOrcamentoClientePeriodo::confirmarClick() {
    if (codigo->text().trimmed().isEmpty()) {
        Alerta(S("Codigo Não Informado !"));
        codigo->setFocus();
        return;
    }
    // The start is tested before the end, and the first bad date gets the alert and the focus. The
    // validity date is not tested here because it is optional.
    for (QLineEdit* d : {de, ate})
        if (!Valor(d).isValid()) {
            Alerta(S("Período Incorreto !"));
            d->setFocus();
            return;
        }
    TFiltroRelatorioOrcamentos f;
    f.cliente = codigo->text().trimmed().toLongLong();
    f.de = Valor(de);
    f.ate = Valor(ate);
    // An incomplete validity date counts as none and goes to the report as an empty text.
    f.vencimento = Valor(vencimento).isValid() ? formatDate(Valor(vencimento)) : QString();
    f.titulo = titulo->text();
    f.mostra = mostraVista->isChecked() ? S("V") : mostraPrazo->isChecked() ? S("P") : S("T");
    // A station may have a row per store; the row of the lowest loja decides. Its value just says
    // whether a logo is wanted: the file used is Logo, set by whoever opened the screen.
    const auto nfe =
        conexao_.exec(S("select geral_logomarca from parametros_nota where estacao = :pEst order by loja"),
                      {{S("pEst"), estacao_}});
    if (!nfe.isEmpty() && !nfe.text(0, 0).trimmed().isEmpty())
        f.logo = Logo;
    auto r = RelatorioOrcamentosCliente(conexao_, f);
    report::execute(*r, this);
}
