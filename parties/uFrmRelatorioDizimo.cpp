/*
 * Asks for a period and a percentage, has CalculaDizimo work out the lines and the total, and
 * shows them as a page report. The constructor builds the form, with two small buttons that clear
 * the start date or set it to today. confirmarClick checks the period, then the percentage, and
 * only then calculates. Unlike a listing window, it asks no question about the printer.
 */
#include "parties/uFrmRelatorioDizimo.h"

#include "parties/Dizimo.h"
#include "parties/RelatoriosListas.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioDizimoPeriodo* FrmRelatorioDizimoPeriodo = nullptr;

TFrmRelatorioDizimoPeriodo::TFrmRelatorioDizimoPeriodo(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Relatório Dizimo Por Periodo"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioDizimoPeriodo"));
    auto* grade = new QGridLayout(this);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    auto* limpa = new QToolButton(this);
    limpa->setText(QStringLiteral("Limpar"));
    // Without a focus policy, a click on this button leaves the cursor in the field where it was.
    limpa->setFocusPolicy(Qt::NoFocus);
    auto* hoje = new QToolButton(this);
    hoje->setText(QStringLiteral("Hoje"));
    hoje->setFocusPolicy(Qt::NoFocus);
    dizimo = new QLineEdit(QStringLiteral("0"), this);
    dizimo->setObjectName(QStringLiteral("dizimo"));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    grade->addWidget(de, 0, 1);
    grade->addWidget(limpa, 0, 2);
    grade->addWidget(hoje, 0, 3);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), 1, 0);
    grade->addWidget(ate, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("%"), this), 2, 0);
    grade->addWidget(dizimo, 2, 1);
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 3, 0, 1, 4);
    Confirmar->setText(QStringLiteral("Confirmar"));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    ui::connectGuarded(limpa, &QToolButton::clicked, this, [this] { de->clear(); });
    // The date is read at the click and not when the window is built, so a window left open past
    // midnight still gives the current day.
    ui::connectGuarded(hoje, &QToolButton::clicked, this,
                       [this] { de->setText(formatDate(Clock::today())); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
}

TFrmRelatorioDizimoPeriodo::~TFrmRelatorioDizimoPeriodo() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioDizimoPeriodo == this)
        FrmRelatorioDizimoPeriodo = nullptr;
}

// Runs on each showing, so the cursor starts in the first date again when a hidden window is shown
// once more.
void TFrmRelatorioDizimoPeriodo::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    de->setFocus();
}

// Errors of the run are not swallowed: the guard of the click shows them.
void TFrmRelatorioDizimoPeriodo::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    // A blank percentage counts as zero. The "0" is written into the field, so the user sees the
    // value that was used and the parser below gets a number.
    if (dizimo->text().trimmed().isEmpty())
        dizimo->setText(QStringLiteral("0"));
    const auto percentual = parseScreenDecimal(dizimo->text().trimmed());
    // Text that is not a number stops here with the focus on the field, before the calculation is
    // started.
    if (!percentual) {
        Alerta(QStringLiteral("Percentual Inválido !"));
        dizimo->setFocus();
        return;
    }
    const Dizimo d = CalculaDizimo(conexao(), *p, *percentual);
    report::Report r = RelatorioDizimoPeriodo();
    parametros(
        r, QStringLiteral("Período De ") + formatDate(p->de) + QStringLiteral(" Até ") + formatDate(p->ate),
        QStringLiteral("Balanço de Vendas por Periodo"));
    // The total goes in as finished text with the currency sign and two decimals, while the lines
    // are bound as data.
    r.setParam(QStringLiteral("dizimo"),
               report::Format::number(QStringLiteral("R$ #,##0.00")).apply(d.total));
    r.bind(QStringLiteral("Tabela"), d.linhas);
    Executa(r);
}
