/*
 * Shows the news page in a single window, reached through the global FrmNovidades. AbreNovidades
 * creates it or brings the open one forward, and the destructor clears the global so that a later
 * call creates a new one.
 */
#include "shell/uFrmNovidades.h"

#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QVBoxLayout>

TFrmNovidades* FrmNovidades = nullptr;

TFrmNovidades::TFrmNovidades(QWidget* parent, const QString& contato_novidades_link,
                             std::function<void()> NaoMostrar)
    : TJanelaNavegador(parent, QStringLiteral("Últimas Noticias Sobre o Tulvar"), contato_novidades_link),
      naoMostrar_(std::move(NaoMostrar)) {
    setObjectName(QStringLiteral("FrmNovidades"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Não Mostrar Janela ao iniciar"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    layout_->addWidget(cxCheckBox1);
    // Without a parent there is nothing to centre on.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

TFrmNovidades::~TFrmNovidades() {
    tulvar::ui::markClosing(this);
    if (FrmNovidades == this)
        FrmNovidades = nullptr;
}

void TFrmNovidades::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        // The callback is optional, and it runs before the base class handles the close.
        if (cxCheckBox1->isChecked() && naoMostrar_)
            naoMostrar_();
        TJanelaNavegador::closeEvent(e);
    });
}

TFrmNovidades* AbreNovidades(QWidget* parent, const QString& contato_novidades_link,
                             std::function<void()> NaoMostrar) {
    // While a window exists, the new link and callback are ignored and the first ones stay in
    // force.
    if (!FrmNovidades)
        FrmNovidades = new TFrmNovidades(parent, contato_novidades_link, std::move(NaoMostrar));
    FrmNovidades->show();
    FrmNovidades->raise();
    return FrmNovidades;
}
