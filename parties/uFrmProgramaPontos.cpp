/*
 * Edits the rule that grants points for money spent, and can reset the points of the customers.
 * FormCreate loads the stored rule into the boxes, and the save button reads them back, checks the
 * amount and stores the rule. The reset is a separate action behind a confirmation and doesn't
 * touch the rule. Enter and Esc are caught by an event filter on the child widgets, and leaving
 * the screen saves nothing.
 */
#include "parties/uFrmProgramaPontos.h"

#include "parties/ProgramaPontos.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

using namespace tulvar;
using tulvar::ui::connectGuarded;

TFrmProgramaPontos* FrmProgramaPontos = nullptr;

TFrmProgramaPontos::TFrmProgramaPontos(db::Connection& conexao, QWidget* parent)
    : QWidget(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("FrmProgramaPontos"));
    setWindowTitle(QString::fromUtf8("Programa de Pontuação"));
    auto* layout = new QVBoxLayout(this);
    auto* regra = new QHBoxLayout;
    regra->addWidget(new QLabel(QStringLiteral("A Cada"), this));
    valor = new QLineEdit(this);
    valor->setObjectName(QStringLiteral("valor"));
    valor->setMaximumWidth(120);
    regra->addWidget(valor);
    regra->addWidget(new QLabel(QStringLiteral("Reais em compras o cliente adquire"), this));
    pontos = new QSpinBox(this);
    pontos->setObjectName(QStringLiteral("pontos"));
    // A spin box stops at 99 by default and setValue() clamps to the range, so a stored 500 would
    // show as 99. The range therefore has to be set before FormCreate loads the rule.
    pontos->setRange(0, std::numeric_limits<int>::max());
    regra->addWidget(pontos);
    regra->addWidget(new QLabel(QStringLiteral("Pontos"), this));
    regra->addStretch(1);
    layout->addLayout(regra);
    ativo = new QCheckBox(QStringLiteral("Ativar Programa de Pontos"), this);
    ativo->setObjectName(QStringLiteral("ativo"));
    layout->addWidget(ativo);
    auto* botoes = new QHBoxLayout;
    cxButton1 = new QPushButton(QString::fromUtf8("Salvar Configurações"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Reiniciar Pontos dos Clientes"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    botoes->addWidget(cxButton1);
    botoes->addWidget(cxButton2);
    layout->addLayout(botoes);
    layout->addStretch(1);
    connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmProgramaPontos::cxButton1Click);
    connectGuarded(cxButton2, &QPushButton::clicked, this, &TFrmProgramaPontos::cxButton2Click);
    // The window sees the keys first: Enter moves on, Esc closes.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    FormCreate();
}

TFrmProgramaPontos::~TFrmProgramaPontos() {
    tulvar::ui::markClosing(this);
    if (FrmProgramaPontos == this)
        FrmProgramaPontos = nullptr;
}

void TFrmProgramaPontos::FormCreate() {
    // With no stored rule the boxes show the defaults of RegraPontos, and nothing is written until
    // the user saves.
    const RegraPontos r = LeRegraPontos(conexao_).value_or(RegraPontos{});
    valor->setText(formatDecimal(r.valor, 2, Rounding::HalfEven));
    pontos->setValue(r.pontos);
    ativo->setChecked(r.ativo);
}

void TFrmProgramaPontos::cxButton1Click() {
    RegraPontos r;
    const QString t = valor->text().trimmed();
    // An empty box isn't an error: r.valor keeps its default, and the box shows that value after
    // saving.
    if (!t.isEmpty()) {
        const auto d = parseScreenDecimal(t);
        if (!d) {
            valor->setFocus();
            // Thrown before GravaRegraPontos, so a bad amount leaves the stored rule as it was;
            // the focus is already back on the box.
            throw Failure(QStringLiteral("'%1' não é um valor numérico válido").arg(valor->text()));
        }
        // Rounded before storing, so the box and the stored rule agree: 2.345 becomes 2.35 here,
        // and formatting it to two places changes nothing more. Formatting the unrounded amount
        // with HalfEven would show 2.34.
        r.valor = d->rounded(2, Rounding::HalfUp);
    }
    // Makes the spin box take in text still being typed, so value() matches what the user sees.
    pontos->interpretText();
    r.pontos = pontos->value();
    r.ativo = ativo->isChecked();
    GravaRegraPontos(conexao_, r);
    valor->setText(formatDecimal(r.valor, 2, Rounding::HalfEven));
    Aviso(QString::fromUtf8("Promoção Gravada com Sucesso"));
}

void TFrmProgramaPontos::cxButton2Click() {
    // The reset covers all customers and this screen offers no way to undo it, so a refusal
    // returns before anything is written.
    if (!Pergunta(QStringLiteral("Deseja realmente Resetar os pontos de todos os Clientes?")))
        return;
    ZeraPontosClientes(conexao_);
    Aviso(QStringLiteral("Pontos Reinicializados com Sucesso!"));
}

bool TFrmProgramaPontos::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // Enter is tried first and moves the focus; Esc then closes the window without saving.
        // Both return true, so the focused control doesn't handle the key as well.
        if (EnterProximoControle(this, e))
            return true;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return QWidget::eventFilter(o, e);
    });
}
