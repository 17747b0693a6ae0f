// Stage rooms, the destination in use and the return points.
#pragma once

#include "zadove/translated.h"

ZADOVE_FUNC void func_8005D160(uint8_t* rdram, zadove_context* ctx);  // (holder): empty all rooms but the current
ZADOVE_FUNC void func_8005D1C8(uint8_t* rdram, zadove_context* ctx);  // (room, object): move into the room
ZADOVE_FUNC void func_8005D29C(uint8_t* rdram, zadove_context* ctx);  // (set): next object of the current room
ZADOVE_FUNC void func_8005D320(uint8_t* rdram, zadove_context* ctx);  // (destination): apply it
ZADOVE_FUNC void func_8005D388(uint8_t* rdram, zadove_context* ctx);  // re-apply the first set's destination
ZADOVE_FUNC void func_8005D420(uint8_t* rdram, zadove_context* ctx);  // (holder): play set-up
ZADOVE_FUNC void func_8005D518(uint8_t* rdram, zadove_context* ctx);  // return-point set-up
ZADOVE_FUNC void func_8005D5A8(uint8_t* rdram, zadove_context* ctx);  // take a return point
ZADOVE_FUNC void func_8005D608(uint8_t* rdram, zadove_context* ctx);  // give back the newest
ZADOVE_FUNC void func_8005D64C(uint8_t* rdram, zadove_context* ctx);  // record one
ZADOVE_FUNC void func_8005D6F0(uint8_t* rdram, zadove_context* ctx);  // return to the newest
ZADOVE_FUNC void func_8005D730(uint8_t* rdram, zadove_context* ctx);  // (object, result list): collect
