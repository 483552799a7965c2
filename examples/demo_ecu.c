/* The variables of the sample ECU description (demo.a2l), as the program of
   such an ECU would define them: measured values in RAM, calibration data in
   constant memory. Build it and bring demo.a2l's addresses up to date:
     arm-none-eabi-gcc -g -nostdlib -Wl,--entry=0 -o demo_ecu.elf demo_ecu.c
     varnel update demo.a2l demo_ecu.elf */
#include <stdint.h>

/* Measurements */
uint8_t MotorTypeCode;
uint32_t cntOpTime;
uint8_t dutyCoolPump;
uint16_t errActive;
int16_t iDcLnk;
int16_t iPhase[3];
int16_t nMot;
uint16_t nWheelCan;
uint8_t stDrv;
uint16_t stStatus; /* bEnable, bDerate and bFault are bits of it */
uint8_t tCoolant;
int16_t tIgbt;
int16_t tRotor;
int16_t tStator[3][2];
int16_t trqAct;
int16_t trqLim;
int16_t trqSetp;
uint16_t uDcLnk;
uint16_t uNtcCoolant;
int16_t wMot;

/* Calibration data */
const uint8_t VehicleVariant = 1;
const uint8_t SwtBoostEna = 0;
const uint8_t SwtFanEna = 1;
const char EpkString[32] = "demo 1.0";
const float CurCtlGain[2][2] = {{1.0f, 0.5f}, {0.5f, 1.0f}};
const int16_t TrqMax = 300;
const int16_t TrqMaxGen = -300;
const int16_t iPhaseOfs[3] = {0};
const int16_t nMaxMot = 12000;
const int16_t nWarnMot = 11000;
const uint16_t uDcMax = 450;
const uint16_t uDcMin = 250;
const int16_t NAx_nMot[8] = {0, 1000, 2000, 4000, 6000, 8000, 10000, 12000};
const uint16_t NAx_uDc[8] = {250, 280, 310, 340, 370, 400, 430, 450};
const int16_t TrqLimN[8] = {300};
const int16_t TrqLimMap[8][8] = {{300}};
const uint8_t CoolPumpDuty[8] = {10};
const uint8_t DrtTempIgbt[8] = {100};
const uint8_t DrtTempCool[8] = {100};
const int16_t NormNMot[16] = {0};
const int16_t LossCurve[8] = {0};
const uint8_t DrtMap[8][8] = {{100}};
