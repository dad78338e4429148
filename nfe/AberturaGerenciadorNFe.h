#pragma once

#include <QString>

#include <functional>

class TFrmGerenciarNFE;
class TFrmMenu;

// The NF-e manager over the main window: its station, store filter, the store's authority and
// certificate, and the editor it opens.
TFrmGerenciarNFE* CriaGerenciadorNFe(TFrmMenu& m);

// The component's set-up as the manager shows: a blank serial number is said ("Nenhum Certificado
// Configurado Nos Parametros Gerais!") and nothing is opened; otherwise the certificate is opened
// by `abre`, which throws when it is not found (the manager says so and goes on).
void ConfiguraCertificadoGerenciadorNFe(const QString& numeroSerie, const std::function<void()>& abre);
