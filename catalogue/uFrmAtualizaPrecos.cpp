/*
 * Builds a small window that raises or lowers product prices by a percentage or an amount, and
 * runs the change. Two radio groups pick the unit and the direction, and their button ids are cast
 * straight to the enums that the format hint and the price update take. A click on a radio
 * refreshes the hint; the button parses the value, asks twice, runs the update and reports a
 * refusal or success.
 */
#include "catalogue/uFrmAtualizaPrecos.h"

#include "catalogue/uFrmCadastro.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmAtualizaPrecos* FrmAtualizaPrecos = nullptr;

namespace {
// The button ids are the positions in itens, so reordering the labels changes what the enum casts
// yield. itens must not be empty: button 0 is dereferenced to preset the first choice, and that
// preset keeps checkedId() from returning -1.
QButtonGroup* radios(QWidget* pai, QVBoxLayout* v, const QString& titulo, const QString& nome,
                     const QStringList& itens) {
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    auto* h = new QHBoxLayout(caixa);
    auto* g = new QButtonGroup(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens.at(i), caixa);
        h->addWidget(r);
        g->addButton(r, i);
    }
    g->button(0)->setChecked(true);
    v->addWidget(caixa);
    return g;
}
} // namespace

TFrmAtualizaPrecos::TFrmAtualizaPrecos(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Atualizar Valor dos Produtos"), parent, conexao) {
    setObjectName(QStringLiteral("FrmAtualizaPrecos"));
    auto* v = new QVBoxLayout(this);
    Tipo_Valor = radios(this, v, QStringLiteral("Tipo de Alteração no Valor"), QStringLiteral("Tipo_Valor"),
                        {QStringLiteral("Valor em %"), QStringLiteral("Valor em R$")});
    Tipo_Reajuste = radios(this, v, QStringLiteral("Acres./Desc."), QStringLiteral("Tipo_Reajuste"),
                           {QStringLiteral("Acrescentar"), QStringLiteral("Descontar")});
    Valor = new QLineEdit(this);
    Valor->setObjectName(QStringLiteral("Valor"));
    Valor->setAlignment(Qt::AlignCenter);
    QFont f = Valor->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 8);
    Valor->setFont(f);
    Valor->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(Valor);
    reajuste = new QPushButton(QStringLiteral("Aplicar Reajuste"), this);
    reajuste->setObjectName(QStringLiteral("reajuste"));
    v->addWidget(reajuste);
    tulvar::ui::connectGuarded(reajuste, &QPushButton::clicked, this, [this] { reajusteClick(); });
    tulvar::ui::connectGuarded(Tipo_Valor, &QButtonGroup::idClicked, this, [this] { atualizaFormato(); });
    tulvar::ui::connectGuarded(Tipo_Reajuste, &QButtonGroup::idClicked, this, [this] { atualizaFormato(); });
    // idClicked reports clicks only, so the preset choices need this direct call to show their
    // first hint. Valor must exist by now.
    atualizaFormato();
    instalaTeclas();
}

TFrmAtualizaPrecos::~TFrmAtualizaPrecos() {
    tulvar::ui::markClosing(this);
    // Cleared only when it still points here, so destroying a second instance leaves the pointer
    // to the first alone.
    if (FrmAtualizaPrecos == this)
        FrmAtualizaPrecos = nullptr;
}

QString TFrmAtualizaPrecos::FormatoAtual() const {
    return FormatoValorReajuste(TipoValorReajuste(Tipo_Valor->checkedId()),
                                SentidoReajuste(Tipo_Reajuste->checkedId()));
}

void TFrmAtualizaPrecos::atualizaFormato() {
    // The sign and unit the value will be applied with, as the editor's hint.
    const QString fmt = FormatoAtual();
    // Keeps the text before the first semicolon and drops the commas: "+,0.00;-,0.00" would show
    // as "+0.00".
    Valor->setPlaceholderText(fmt.section(u';', 0, 0).remove(u','));
    Valor->setToolTip(fmt);
}

void TFrmAtualizaPrecos::reajusteClick() {
    const std::optional<tulvar::Decimal> valor = tulvar::parseScreenDecimal(Valor->text().trimmed());
    // Text that does not parse and a plain zero are both turned away before either question is
    // asked.
    if (!valor || valor->isZero()) {
        Alerta(QStringLiteral("informe o Valor a acrescentar nos preços"));
        Valor->setFocus();
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja realmente alterar o valor de todos os Produtos?")) ||
        !Pergunta(QStringLiteral("Tem certeza desta Operação?")))
        return;
    reajuste->setEnabled(false);
    // Enables the button again on any way out of the method, an exception from ReajustaPrecos
    // included, so a failed run can be repeated.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{reajuste};
    // The direction comes from the radio group alone and a typed sign is dropped: -5 with
    // "Acrescentar" still raises by 5.
    const ResultadoReajuste r = ReajustaPrecos(conexao(), TipoValorReajuste(Tipo_Valor->checkedId()),
                                               SentidoReajuste(Tipo_Reajuste->checkedId()), valor->abs());
    // A refusal leaves the typed value in the editor to be corrected, while success clears it, so
    // the same adjustment is not applied twice by a second click.
    if (r.negativos > 0) {
        Alerta(
            QStringLiteral("O reajuste deixaria %1 produto(s) com preço negativo. Nenhum preço foi alterado.")
                .arg(r.negativos));
        return;
    }
    Alerta(QStringLiteral("Preços atualizados com sucesso"));
    Valor->clear();
}

TFrmAtualizaPrecos* AbreAtualizaPrecos(QWidget* parent) {
    return MostraCadastro(FrmAtualizaPrecos, parent);
}
