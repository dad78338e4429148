#pragma once

// The window the service-status screens share: the heading "Status Do Serviço:", the button
// "Clique Aqui para Verificar o Serviço" (`Button1`) and the red result label (`lblStatus`). The
// button is disabled while its query runs and enabled again whatever became of it; a failure is
// shown by the error path once the button is back.

#include "nfe/StatusServicoNFe.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TJanelaStatusServico;

class TJanelaStatusServico : public QWidget {
    Q_OBJECT
public:
    // `consulta` runs the screen's steps and answers the text of the result label (a step that
    // fails after an answer came may show that answer first);
    // `mostraConsultando`: the button reads "Consultando..." meanwhile.
    TJanelaStatusServico(const QString& nome, const QString& titulo,
                         std::function<QString(TJanelaStatusServico&)> consulta, bool mostraConsultando,
                         QWidget* parent = nullptr);

    void Button1Click();

    QLabel* lblStatus = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<QString(TJanelaStatusServico&)> consulta_;
    bool mostraConsultando_;
};

// The steps of the NF-e and NFC-e screens: the query of `VerificaStatusServico`, its answer in
// the result label; a service that answers but is not in operation is then reported as a failure.
std::function<QString(TJanelaStatusServico&)> ConsultaStatusServico(nfe::TAmbienteStatusServico a);
