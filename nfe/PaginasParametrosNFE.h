#pragma once

#include <QList>
#include <QPair>

class QWidget;
class TFrmParametrosNFE;

// The controls of each tab of the fiscal settings, bound to the screen's row, laid out on the
// tab's page.
void MontaGeralNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaCertificadoNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaWebServiceNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaEmitenteNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaEmailNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaSATNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaNFSeNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaContadorNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaParceiroNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaNFCeNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaFarmaciaPopularNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaSNGPCNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaCTeNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaBackupRemotoNFE(TFrmParametrosNFE& t, QWidget* pagina);
void MontaLoginAutomaticoNFE(TFrmParametrosNFE& t, QWidget* pagina);

// The emission forms of the NF-e, NFC-e and CT-e, and the environments: caption and value.
const QList<QPair<const char*, const char*>>& FormasEmissaoNFE();
const QList<QPair<const char*, const char*>>& AmbientesNFE();
