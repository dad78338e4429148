#include "pos/UFrmInclusaoVendasObs.h"

#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace tulvar;

namespace tulvar::pos {

namespace {
QString Coluna(int linha) {
    return QStringLiteral("obs%1").arg(linha);
}
} // namespace

QStringList LeObservacoesVenda(db::Connection& c, const TTabelasVenda& t) {
    const auto r = c.exec(QStringLiteral("SELECT obs1, obs2, obs3, obs4 FROM ") +
                          t.sql(TabelaVenda::Vendas1) + QStringLiteral(" LIMIT 1"));
    QStringList l;
    for (int i = 0; i < kLinhasObservacao; ++i)
        l << (r.isEmpty() ? QString() : r.text(0, i));
    return l;
}

void GravaObservacaoVenda(db::Connection& c, const TTabelasVenda& t, int linha, const QString& texto) {
    if (linha < 1 || linha > kLinhasObservacao)
        throw Failure(QStringLiteral("Linha de observação inválida: %1").arg(linha));
    const QString v = texto.left(kTamanhoObservacao);
    c.exec(QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas1) + QStringLiteral(" SET ") + Coluna(linha) +
               QStringLiteral(" = :pObs"),
           {{QStringLiteral("pObs"), v.isEmpty() ? QVariant() : QVariant(v)}});
}

} // namespace tulvar::pos

TFrmInclusaoVendasObs::TFrmInclusaoVendasObs(db::Connection& c, const pos::TTabelasVenda& t, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), c_(c), t_(t) {
    setObjectName(QStringLiteral("FrmInclusaoVendasObs"));
    setWindowTitle(QStringLiteral("Observação"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    const QStringList atuais = pos::LeObservacoesVenda(c_, t_);
    for (int i = 0; i < pos::kLinhasObservacao; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("obs%1").arg(i + 1));
        e->setMaxLength(pos::kTamanhoObservacao);
        e->setText(atuais.at(i));
        v->addWidget(e);
        obs[size_t(i)] = e;
        ui::connectGuarded(e, &QLineEdit::textEdited, this, [this, i](const QString& texto) {
            pos::GravaObservacaoVenda(c_, t_, i + 1, texto);
        });
    }
    auto* botoes = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    for (QPushButton* b : {Confirmar, Cancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] {
        Confirma = true;
        accept();
    });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] {
        Confirma = false;
        reject();
    });
}

TFrmInclusaoVendasObs::~TFrmInclusaoVendasObs() {
    tulvar::ui::markClosing(this);
}

void TFrmInclusaoVendasObs::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::centerOnScreen(this);
    obs[0]->setFocus();
}

void TFrmInclusaoVendasObs::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (ui::enterMovesOn(this, e))
            return;
        switch (e->key()) {
        case Qt::Key_Escape:
            // Only the two buttons close the notes.
            return;
        default:
            QDialog::keyPressEvent(e);
        }
    });
}
