/*
 * Loads a stored posting while its number is typed, shows it in read-only fields and hands the
 * loaded result to the reprint. oQuery joins the two steps: a change of the number fills or
 * empties it, and confirmarClick passes it on as it stands. However confirmarClick ends, the
 * number and the result are emptied for the next receipt.
 */
#include "receivables/uFrmImpressaoRecibo.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "receivables/PosicaoTela.h"
#include "receivables/ReimpressaoRecibo.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmImpressaoRecibo* FrmImpressaoRecibo = nullptr;

namespace {

QLineEdit* Mostrador(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TFrmImpressaoRecibo::TFrmImpressaoRecibo(QWidget* parent, db::Connection* conexao, int estacao,
                                         TDadosRecibo loja)
    : TJanelaCatalogo(QStringLiteral("Impressão De Recibo"), parent, conexao), estacao_(estacao),
      loja_(std::move(loja)) {
    setObjectName(QStringLiteral("FrmImpressaoRecibo"));
    auto* g = new QGridLayout(this);
    lancamento = campoNumerico(QStringLiteral("lancamento"), 9);
    codigo = Mostrador(QStringLiteral("codigo"), this);
    nome = Mostrador(QStringLiteral("nome"), this);
    data = Mostrador(QStringLiteral("data"), this);
    valor = Mostrador(QStringLiteral("valor"), this);
    valor->setAlignment(Qt::AlignRight);
    // The array order is the row order. linha grows only when the field is placed, so a label and
    // its field share a row; after the five pairs it is 5, the row of the buttons.
    const std::pair<const char*, QLineEdit*> campos[] = {
        {"Lançamento", lancamento}, {"Código", codigo}, {"Cliente", nome}, {"Data", data}, {"Valor", valor}};
    int linha = 0;
    for (const auto& [rotulo, campo] : campos) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        g->addWidget(campo, linha++, 1);
    }
    nome->setMinimumWidth(320);
    g->addLayout(botoesConfirmaCancela(confirmar, cancelar), linha, 0, 1, 2);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    ui::connectGuarded(lancamento, &QLineEdit::textChanged, this,
                       [this] { lancamentoPropertiesEditValueChanged(); });
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
}

void TFrmImpressaoRecibo::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimizing; placing
    // the window again then would undo a move by the operator.
    if (!e->spontaneous())
        NoCantoDaArea(this);
}

TFrmImpressaoRecibo::~TFrmImpressaoRecibo() {
    tulvar::ui::markClosing(this);
    if (FrmImpressaoRecibo == this)
        FrmImpressaoRecibo = nullptr;
}

void TFrmImpressaoRecibo::limpa() {
    for (QLineEdit* e : {codigo, nome, data, valor})
        e->clear();
}

void TFrmImpressaoRecibo::lancamentoPropertiesEditValueChanged() {
    const QString texto = lancamento->text().trimmed();
    if (texto.isEmpty()) {
        oQuery = db::Result();
        limpa();
        return;
    }
    oQuery = ConsultaLancamentoRecibo(conexao(), texto.toLongLong());
    if (!oQuery.isEmpty()) {
        // A null customer code shows as 0, a missing date as an empty field and a missing total as
        // zero.
        codigo->setText(QString::number(oQuery.integer(0, QStringLiteral("codigo_cliente")).value_or(0)));
        nome->setText(oQuery.text(0, QStringLiteral("nome_cliente")));
        const auto d = oQuery.date(0, QStringLiteral("data"));
        data->setText(d ? DataComprovante(*d) : QString());
        valor->setText(ValorComprovante(oQuery.decimalOr(0, QStringLiteral("total"), Decimal(0, 2))));
        return;
    }
    // Clearing the number changes its text, so this handler runs again with an empty text and
    // resets oQuery before the message appears.
    lancamento->clear();
    limpa();
    Alerta(QStringLiteral("Número Do Lançamento Não Encontrado !"));
    lancamento->setFocus();
}

void TFrmImpressaoRecibo::confirmarClick() {
    // whatever happens, the screen is ready for the next number
    const auto pronto = qScopeGuard([this] {
        oQuery = db::Result();
        // The text change caused by this clear runs lancamentoPropertiesEditValueChanged, which
        // empties the four display fields; limpa is therefore not called here.
        lancamento->clear();
        lancamento->setFocus();
        confirmar->setEnabled(true);
    });
    if (lancamento->text().trimmed().isEmpty()) {
        Alerta(QStringLiteral("Número Do Lançamento Não Informado !"));
        return;
    }
    // Stays disabled until the scope guard runs at the end of the method, so a second click cannot
    // start another print meanwhile.
    confirmar->setEnabled(false);
    TDadosReimpressao dados;
    dados.titulo = windowTitle();
    dados.empresa = loja_.empresa;
    dados.agora = Clock::now();
    // The page data is filled in on a copy, so loja_ stays as it was given; both structures carry
    // the same instant.
    TDadosRecibo pagina = loja_;
    pagina.agora = dados.agora;
    pagina.pai = this;
    switch (ReimprimeRecibo(conexao(), estacao_, dados, pagina, oQuery)) {
    case TResultadoReimpressao::Enviada:
        Alerta(QStringLiteral("Impressão Enviada Com Sucesso!"));
        break;
    case TResultadoReimpressao::Nenhuma:
        Alerta(QStringLiteral("Nenhuma Impressão Enviada !"));
        break;
    case TResultadoReimpressao::Falhou:
        break;
    }
}
