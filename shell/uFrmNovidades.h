#pragma once

#include "shell/JanelaNavegador.h"

#include <functional>

class QCheckBox;

// "Últimas Noticias Sobre o Tulvar": the support's news page, centred on the main window. Closed
// with "Não Mostrar Janela ao iniciar" ticked, it runs `NaoMostrar` (which switches the news off
// for this station and store).
class TFrmNovidades : public TJanelaNavegador {
    Q_OBJECT
public:
    TFrmNovidades(QWidget* parent, const QString& contato_novidades_link, std::function<void()> NaoMostrar);
    ~TFrmNovidades() override;

    QCheckBox* cxCheckBox1;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::function<void()> naoMostrar_;
};

extern TFrmNovidades* FrmNovidades;

// Creates the news window when it is not open and shows it (the start-of-day timer calls it).
TFrmNovidades* AbreNovidades(QWidget* parent, const QString& contato_novidades_link,
                             std::function<void()> NaoMostrar);
