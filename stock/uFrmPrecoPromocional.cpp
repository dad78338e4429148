/*
 * Edits the start date, end date and price of one item's promotion on a copy, `promocao_`, which
 * the caller reads through `Promocao()` once the dialog ends. Confirming reads the dates, then the
 * price, and accepts only if both pass. Cancelling empties the copy, so the result is no promotion
 * rather than the earlier one. Escape takes the confirming path through the overridden `reject`.
 */
#include "stock/uFrmPrecoPromocional.h"

#include "catalogue/ControlesPagina.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tulvar;

TFrmPrecoPromocional* FrmPrecoPromocional = nullptr;

namespace {

QLineEdit* campoData(const char* nome, const std::optional<QDate>& d) {
    QLineEdit* e = CriaData(nome);
    e->setText(d ? formatDate(*d) : QString());
    return e;
}

// Tells a box left empty from a wrong date: text with separators only, such as "/ /", has no
// digits and counts as no date, as does an empty string.
bool semDigitos(const QString& t) {
    for (QChar c : t)
        if (c.isDigit())
            return false;
    return true;
}

} // namespace

TFrmPrecoPromocional::TFrmPrecoPromocional(QWidget* parent, const TPromocaoEntrada& item)
    : TDialogoEntrada(parent), promocao_(item) {
    FrmPrecoPromocional = this;
    setObjectName(QStringLiteral("FrmPrecoPromocional"));
    setWindowTitle(QStringLiteral("Alteração de Preço e datas de Promoção"));
    auto* l = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Promoção"));
    auto* g = new QGridLayout(grupo);
    data_inicio_promocao = campoData("data_inicio_promocao", item.data_inicio_promocao);
    data_fim_promocao = campoData("data_fim_promocao", item.data_fim_promocao);
    preco_promocao = new TEditorValor("preco_promocao");
    preco_promocao->DefineLimites({Decimal(999999999999, 2), 2, false, true});
    if (item.preco_promocao)
        preco_promocao->Mostra(*item.preco_promocao);
    PoeControle(g, 0, 0, QStringLiteral("Data Inicio"), data_inicio_promocao);
    PoeControle(g, 0, 1, QStringLiteral("Data Fim"), data_fim_promocao);
    PoeControle(g, 0, 2, QStringLiteral("Preço Promoção"), preco_promocao);
    l->addWidget(grupo);
    l->addLayout(botoesConfirmaCancela(
        btnConfirmar, btnCancelar, [this] { btnConfirmarClick(); }, [this] { btnCancelarClick(); }));
    data_inicio_promocao->setFocus();
}

// Cleared only if it still points to this dialog, in case a later one has taken its place.
TFrmPrecoPromocional::~TFrmPrecoPromocional() {
    if (FrmPrecoPromocional == this)
        FrmPrecoPromocional = nullptr;
}

// The typed dates, or false after saying which one is no date (its box gets the focus).
bool TFrmPrecoPromocional::leDatas() {
    // Works on a copy so that a bad end date does not leave a new start date half stored in
    // `promocao_`.
    TPromocaoEntrada p = promocao_;
    for (auto [campo, destino] : {std::pair{data_inicio_promocao, &p.data_inicio_promocao},
                                  std::pair{data_fim_promocao, &p.data_fim_promocao}}) {
        if (semDigitos(campo->text())) {
            destino->reset();
            continue;
        }
        const auto d = parseScreenDate(campo->text());
        if (!d) {
            Alerta(QStringLiteral("Data Inválida !"));
            campo->setFocus();
            return false;
        }
        *destino = d;
    }
    promocao_ = p;
    return true;
}

// Any step that fails returns before `accept`, so the dialog stays open for correction.
void TFrmPrecoPromocional::btnConfirmarClick() {
    if (!leDatas())
        return;
    if (!preco_promocao->Conclui())
        return;
    // The price box takes no empty value: a price cleared keeps the one it had.
    if (!preco_promocao->Vazio())
        promocao_.preco_promocao = preco_promocao->Valor();
    accept();
}

void TFrmPrecoPromocional::btnCancelarClick() {
    promocao_ = {};
    data_inicio_promocao->clear();
    data_fim_promocao->clear();
    preco_promocao->clear();
    // The base version is named because this class's own `reject` would confirm instead of
    // closing.
    QDialog::reject();
}

// With an invalid date the dialog does not close on Escape; Cancelar still leaves without checking
// the boxes.
void TFrmPrecoPromocional::reject() {
    ui::guarded([this] { btnConfirmarClick(); });
}
