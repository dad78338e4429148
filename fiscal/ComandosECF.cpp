/*
 * Sends the fiscal printer's menu commands to the Bematech library. A command asks its questions
 * first, makes the library call, leaves the answer in the shared iRetorno and has
 * Analisa_iRetorno_Ok judge it. That check takes no argument, so it must follow its call before
 * another answer overwrites iRetorno. Follow-up steps, such as a notice, a second cancellation or
 * a viewer, run only after a good answer.
 */
#include "fiscal/ComandosECF.h"

#include "fiscal/uFrmLeituraMemoriaFiscal.h"
#include "fiscal/uFrmRelatorioTipo60Mestre.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"

using namespace tulvar::fiscal;

const char* const kPerguntaReducaoZ1 = "Após emitir a Redução Z impressora fiscal\n\rnão poderá mais ser "
                                       "utilizada nesta data.\n\rDeseja mesmo assim emitir ?";
const char* const kPerguntaReducaoZ2 = "Tem certeza que deseja emitir a Redução Z ?";
const char* const kPerguntaHorarioVerao = "Tem certeza que deseja alternar o horario de verão ?";
const char* const kHorarioAlterado = "Horario Alterado no ECF";
const char* const kPerguntaCancelarCupom = "Esta Operação Fará Com Que A Última Venda Seja Extornada !\r\n"
                                           "Deseja CANCELAR O ÚLTIMO CUPOM Mesmo Assim ?";

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

bool CupomAberto() {
    return ChecaStatus(QStringLiteral("Cupom fiscal aberto"));
}

} // namespace

void LeituraX1Click() {
    if (CupomAberto())
        return;
    iRetorno = Bematech_FI_LeituraX();
    Analisa_iRetorno_Ok();
}

void ReduoZ1Click() {
    // The second question appears only after a yes to the first; a no to either leaves the printer
    // untouched.
    if (!Pergunta(S(kPerguntaReducaoZ1)) || !Pergunta(S(kPerguntaReducaoZ2)))
        return;
    // The coupon is checked after the questions, so the state that counts is the one just before
    // the closing.
    if (CupomAberto())
        return;
    iRetorno = Bematech_FI_FechamentoDoDia();
    Analisa_iRetorno_Ok();
}

void HorrioDeVero1Click() {
    if (!Pergunta(S(kPerguntaHorarioVerao)))
        return;
    iRetorno = Bematech_FI_ProgramaHorarioVerao();
    if (Analisa_iRetorno_Ok())
        Alerta(S(kHorarioAlterado));
}

void CancelarltimoCupom1Click() {
    if (!Pergunta(S(kPerguntaCancelarCupom)))
        return;
    iRetorno = Bematech_FI_CancelaCupom();
    if (!Analisa_iRetorno_Ok())
        return;
    // A good library answer is not enough: the printer's status may still report the cancellation
    // refused, and then no second one is tried.
    if (ChecaStatus(S("Cancelamento não permitido")) || ChecaStatus(S("Comando não executado")))
        return;
    if (CupomAberto()) {
        iRetorno = Bematech_FI_CancelaCupom();
        Analisa_iRetorno_Ok();
    }
}

void LeituraMemoriaFiscal(const TLeituraMemoriaFiscal& l) {
    // Both readings share the text fields de and ate, so porData must agree with what they hold:
    // with it true, "01/03/2024" goes to the reading by date.
    iRetorno = l.porData ? Bematech_FI_LeituraMemoriaFiscalData(l.de, l.ate)
                         : Bematech_FI_LeituraMemoriaFiscalReducao(l.de, l.ate);
    Analisa_iRetorno_Ok();
}

void LeituraMemriaFiscal1Click(QWidget* pai) {
    tulvar::ui::Modal<TFrmLeituraMemoriaFiscal> dialogo(pai);
    dialogo.exec();
    if (dialogo && dialogo->Confirma)
        LeituraMemoriaFiscal(dialogo->Leitura());
}

void RelatrioTipo60Mestre1Click(QWidget* pai) {
    iRetorno = Bematech_FI_RelatorioTipo60Mestre();
    if (!Analisa_iRetorno_Ok())
        return;
    // The viewer gets the path of the printer's return file, so it opens only once the report has
    // succeeded.
    tulvar::ui::Modal<TFrmRelatorioTipo60Mestre> visor(ArquivoRetornoImpressora(), pai);
    visor.exec();
}
