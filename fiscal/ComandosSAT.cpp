#include "fiscal/ComandosSAT.h"

#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenuLogin.h"

void ConsultarStatusOperacional1Click(TFrmMenu& menu) {
    if (DispositivosFiscais().ConsultarSAT(menu).codigo == 8000)
        Alerta(QString::fromUtf8("Sat Em Operação"));
    else
        Alerta(QString::fromUtf8("Falha na Comunicação com o SAT"));
}
