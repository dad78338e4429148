/*
 * Runs the two birthday label screens on one shared base. The base builds the two boxes, checks a
 * date as its box loses focus and checks both again on Confirmar. It then turns the texts into a
 * range, asks the virtual etiquetas() for the labels and hands them to the print run with the test
 * lines and the printer chooser. The derived screens supply the caption and the query, and clear
 * their own global pointer when destroyed.
 */
#include "parties/uFrmEtiquetasAniversariantes.h"

#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::parties;

TFrmEtiquetasAniversariantes* FrmEtiquetasAniversariantes = nullptr;
TFrmEtiquetasFilhosAniversariantes* FrmEtiquetasFilhosAniversariantes = nullptr;

namespace {
// An untouched box with the mask 00/00 still returns "/" from text(): Qt drops the blanks but
// keeps the separator. A plain isEmpty() would take it for filled, so the slash goes first.
bool vazio(const QLineEdit* e) {
    return QString(e->text()).remove(u'/').trimmed().isEmpty();
}
} // namespace

TJanelaEtiquetasAniversario::TJanelaEtiquetasAniversario(const QString& caption, QWidget* parent,
                                                         db::Connection* conexao)
    : TJanelaCatalogo(caption, parent, conexao) {
    auto* g = new QGridLayout(this);
    De = new QLineEdit(this);
    De->setObjectName(QStringLiteral("De"));
    Ate = new QLineEdit(this);
    Ate->setObjectName(QStringLiteral("Ate"));
    for (QLineEdit* e : {De, Ate}) {
        // The mask keeps letters out but demands no digit, and it would accept 45/13; whether the
        // day and month exist is left to DeExit and confirmarClick.
        e->setInputMask(QStringLiteral("00/00; "));
        e->installEventFilter(this);
    }
    g->addWidget(new QLabel(QStringLiteral("De"), this), 0, 0);
    g->addWidget(De, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Até"), this), 0, 2);
    g->addWidget(Ate, 0, 3);
    // Fills both button pointers, which are null until here, so the names and the click connection
    // have to come after it.
    g->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), 1, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    // Copied into the run at each Confirmar, so a replacement set after construction is the one
    // used.
    EscolheImpressora = [this] { return EscolheImpressoraInstalada(this); };
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    instalaTeclas();
    move(0, 0);
}

bool TJanelaEtiquetasAniversario::eventFilter(QObject* o, QEvent* e) {
    if ((o == De || o == Ate) && e->type() == QEvent::FocusOut)
        ui::guarded([&] { DeExit(static_cast<QLineEdit*>(o)); });
    return TJanelaCatalogo::eventFilter(o, e);
}

void TJanelaEtiquetasAniversario::DeExit(QLineEdit* campo) {
    if (vazio(campo) || DiaMesAniversario(campo->text()))
        return;
    // Cleared before the warning: should the box lose focus again, it counts as empty and the same
    // text can't warn twice.
    campo->clear();
    Alerta(QStringLiteral("Data Inválida !"));
    campo->setFocus();
}

void TJanelaEtiquetasAniversario::confirmarClick() {
    for (QLineEdit* e : {De, Ate})
        if (vazio(e)) {
            Alerta(QStringLiteral("Período Incorreto !"));
            e->setFocus();
            return;
        }
    // Parsed again here because leaving a box checks only that box; an empty optional stops the
    // run before any query.
    const auto faixa = FaixaDosCampos(De->text(), Ate->text());
    if (!faixa) {
        Alerta(QStringLiteral("Data Inválida !"));
        De->setFocus();
        return;
    }
    ExecucaoEtiquetas e;
    e.escolheImpressora = EscolheImpressora;
    e.linhasTeste = LinhasTesteAniversario();
    e.etiquetas = etiquetas(*faixa);
    ImprimeEtiquetasMatriciais(e);
    De->setFocus();
}

TFrmEtiquetasAniversariantes::TFrmEtiquetasAniversariantes(QWidget* parent, db::Connection* conexao)
    : TJanelaEtiquetasAniversario(QStringLiteral("Etiquetas Para Aniversariantes"), parent, conexao) {
    setObjectName(QStringLiteral("FrmEtiquetasAniversariantes"));
}

TFrmEtiquetasAniversariantes::~TFrmEtiquetasAniversariantes() {
    tulvar::ui::markClosing(this);
    // Cleared only when it points to this window, so destroying an older one leaves a newer one
    // registered.
    if (FrmEtiquetasAniversariantes == this)
        FrmEtiquetasAniversariantes = nullptr;
}

QList<QStringList> TFrmEtiquetasAniversariantes::etiquetas(const FaixaAniversario& faixa) {
    const db::Result r = ConsultaEtiquetasAniversariantes(conexao(), faixa);
    QList<QStringList> l;
    for (int i = 0; i < r.rows(); ++i)
        l << LinhasEtiquetaAniversario(r, i);
    return l;
}

TFrmEtiquetasFilhosAniversariantes::TFrmEtiquetasFilhosAniversariantes(QWidget* parent,
                                                                       db::Connection* conexao)
    : TJanelaEtiquetasAniversario(QStringLiteral("Etiquetas Para Filhos Aniversariantes"), parent, conexao) {
    setObjectName(QStringLiteral("FrmEtiquetasFilhosAniversariantes"));
}

TFrmEtiquetasFilhosAniversariantes::~TFrmEtiquetasFilhosAniversariantes() {
    tulvar::ui::markClosing(this);
    if (FrmEtiquetasFilhosAniversariantes == this)
        FrmEtiquetasFilhosAniversariantes = nullptr;
}

QList<QStringList> TFrmEtiquetasFilhosAniversariantes::etiquetas(const FaixaAniversario& faixa) {
    const db::Result r = ConsultaEtiquetasFilhosAniversariantes(conexao(), faixa);
    QList<QStringList> l;
    // One label per row; a query without rows gives an empty list, which confirmarClick still
    // passes to the print run.
    for (int i = 0; i < r.rows(); ++i)
        l << LinhasEtiquetaAniversario(r, i);
    return l;
}
