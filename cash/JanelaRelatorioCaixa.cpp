/*
 * Provides the frame on which the cash report screens build their rows and run their reports. The
 * constructor fills grid rows 0 and 1 with the period, adicionaLinha appends at linhas_, and
 * concluiTela puts the buttons on the row left free, so it has to come after the last added row. A
 * run goes through executaRelatorio, which hands the checked period to the screen's own function
 * and turns its exceptions into one Failure. The functions at the end word the period and the
 * amounts for the report headers.
 */
#include "cash/JanelaRelatorioCaixa.h"

#include "parties/QuadroRelatorio.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tulvar;

TJanelaRelatorioCaixa::TJanelaRelatorioCaixa(const QString& caption, QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(caption, parent, conexao) {
    grade_ = new QGridLayout(this);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    auto* limpa = new QToolButton(this);
    limpa->setText(QStringLiteral("Limpar"));
    // Without focus of its own, the button leaves the cursor in the field being typed when it is
    // clicked, and Tab passes over it.
    limpa->setFocusPolicy(Qt::NoFocus);
    auto* hoje = new QToolButton(this);
    hoje->setText(QStringLiteral("Hoje"));
    hoje->setFocusPolicy(Qt::NoFocus);
    grade_->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    grade_->addWidget(de, 0, 1);
    grade_->addWidget(limpa, 0, 2);
    grade_->addWidget(hoje, 0, 3);
    grade_->addWidget(new QLabel(QStringLiteral("Até"), this), 1, 0);
    grade_->addWidget(ate, 1, 1);
    // The next free grid row; 0 and 1 are taken by the dates.
    linhas_ = 2;
    ui::connectGuarded(limpa, &QToolButton::clicked, this, [this] { de->clear(); });
    ui::connectGuarded(hoje, &QToolButton::clicked, this,
                       [this] { de->setText(formatDate(Clock::today())); });
}

void TJanelaRelatorioCaixa::periodoHoje() {
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
}

void TJanelaRelatorioCaixa::adicionaLinha(const QString& rotulo, QWidget* campo) {
    grade_->addWidget(new QLabel(rotulo, this), linhas_, 0);
    // The field spans columns 1 to 3, the width that the date and its two buttons take in row 0.
    grade_->addWidget(campo, linhas_, 1, 1, 3);
    ++linhas_;
}

void TJanelaRelatorioCaixa::concluiTela(const QString& nomeConfirmar, const QString& nomeCancelar) {
    // Confirmar and Cancelar are null until this call fills them, so the names and the connection
    // below must follow it.
    grade_->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), linhas_, 0, 1, 4);
    Confirmar->setObjectName(nomeConfirmar);
    Cancelar->setObjectName(nomeCancelar);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
}

void TJanelaRelatorioCaixa::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    de->setFocus();
}

QComboBox* TJanelaRelatorioCaixa::listaTodos(const QString& nome, const QStringList& itens) {
    auto* l = new QComboBox(this);
    l->setObjectName(nome);
    l->addItem(QStringLiteral("TODOS"));
    if (itens.size() >= 2)
        l->addItems(itens);
    l->setEnabled(itens.size() >= 2);
    return l;
}

std::optional<int> TJanelaRelatorioCaixa::escolhido(const QComboBox* lista) {
    if (lista->currentIndex() <= 0)
        return std::nullopt;
    bool ok = false;
    const int v = lista->currentText().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void TJanelaRelatorioCaixa::parametrosRelatorioDe(report::Report& r, const cash::Periodo& p) const {
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De "));
    r.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    r.setParam(QStringLiteral("Pobs"), cash::ObsPeriodoCurto(p));
}

void TJanelaRelatorioCaixa::executaRelatorio(const std::function<void(const cash::Periodo&)>& corpo,
                                             const QString& erro) {
    // Without a valid period nothing runs, and the focus stays where periodo() left it.
    const auto p = periodo();
    if (!p)
        return;
    try {
        corpo(*p);
    } catch (const std::exception& e) {
        // Repeated here because the throw below skips the line after the block.
        de->setFocus();
        // The original cause travels as the second text, so replacing the message does not lose
        // it.
        throw Failure(erro.isEmpty() ? cash::kErroRelatorio : erro, ui::failureText(e));
    }
    de->setFocus();
}

namespace tulvar::cash {

QString ObsPeriodo(const Periodo& p) {
    return QStringLiteral("Período De: ") + formatDate(p.de) + QStringLiteral("   Até: ") + formatDate(p.ate);
}

QString ObsPeriodoCurto(const Periodo& p) {
    return QStringLiteral("Período De ") + formatDate(p.de) + QStringLiteral(" Até ") + formatDate(p.ate);
}

QString Dinheiro(const Decimal& v) {
    return parties::FormatoDinheiro().apply(v);
}

} // namespace tulvar::cash
