#pragma once

// The commands of the main window's fiscal printer menu ("&ECF"). Each follows the printer's
// calling rule: one library call, its answer into `iRetorno`, then `Analisa_iRetorno_Ok`, whose
// printer status bar is the only place a printer failure shows. The only boxes are the commands'
// own questions and warnings.

#include <QString>

class QWidget;

// "&Leitura X": nothing while a coupon is open.
void LeituraX1Click();
// "&Redução Z": two questions, then the day's closing unless a coupon is open.
void ReduoZ1Click();
// "&Horário De Verão": the question, the switch, "Horario Alterado no ECF" when the printer took it.
void HorrioDeVero1Click();
// "&Cancelar Último Cupom": the question, the cancellation, and a second one when the printer
// still reports the coupon open. Only the printer is touched.
void CancelarltimoCupom1Click();

// The fiscal memory reading the dialog confirmed: by dates ("dd/mm/yyyy") or by reductions.
struct TLeituraMemoriaFiscal {
    bool porData = true;
    QString de, ate;
};
void LeituraMemoriaFiscal(const TLeituraMemoriaFiscal& leitura);
// "Leitura &Memória Fiscal": the range dialog, then the reading when it was confirmed.
void LeituraMemriaFiscal1Click(QWidget* pai);
// "Relatório &Tipo 60 Mestre": the report, then its viewer when the printer made it.
void RelatrioTipo60Mestre1Click(QWidget* pai);

extern const char* const kPerguntaReducaoZ1;
extern const char* const kPerguntaReducaoZ2;
extern const char* const kPerguntaHorarioVerao;
extern const char* const kHorarioAlterado;
extern const char* const kPerguntaCancelarCupom;
